// Every test binary starts inside a private temporary home, so that nothing a
// test does can reach the user's files or meet the user's running programs.
#include "TestEnvironment.h"

#include <ProgramEnd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        testing_support::TemporaryHome home;
        status = RUN_ALL_TESTS();
    }
    BPrivate::RunProgramEnd();
    return status;
}
