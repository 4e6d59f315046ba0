// Every test binary starts inside a private temporary home, so that nothing a
// test does can reach the user's files or meet the user's running programs.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing_support::TemporaryHome home;
    return RUN_ALL_TESTS();
}
