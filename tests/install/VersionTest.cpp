// --version of every program: one line with the program's name and the
// project's version, status 0, before anything else runs (no server is
// started, no file is written into the home).
#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One program under test: the path RunToEnd starts and the name it must print, from which the
// test's suffix is also made.
struct VersionCase {
    const char* program;
    const char* name;
};

class VersionTest : public testing::TestWithParam<VersionCase> {
protected:
    // GoogleTest builds a new fixture for each program, so files left by one program cannot count
    // against the next.
    testing_support::TemporaryHome m_Home;
};

TEST_P(VersionTest, PrintsTheProjectVersionAndWritesNothing) {
    const std::string output = m_Home.Path("output");
    std::filesystem::create_directory(output);
    std::string printed, errors;
    const int status = RunToEnd({GetParam().program, "--version"}, output, 30, &printed, &errors);
    EXPECT_EQ(status, 0) << errors;
    // The literals around CHAFFWICK_REVISION are joined at compile time, so the macro must be a
    // string literal. An extra line or a missing newline fails.
    EXPECT_EQ(printed, std::string(GetParam().name) + " " CHAFFWICK_REVISION "\n");
    EXPECT_EQ(errors, "");
    for (const std::string folder : {"config", "data", "state"}) {
        const std::string path = m_Home.Path(folder);
        // A missing folder counts as empty. The existence check must come first, as is_empty
        // throws for a path that does not exist.
        EXPECT_TRUE(!std::filesystem::exists(path) || std::filesystem::is_empty(path)) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionTest,
                         testing::Values(VersionCase{CHAFFWICK_SERVER_PATH, "ChaffwickServer"},
                                         VersionCase{CHAFFWICK_MAILDAEMON_PATH,
                                                     "chaffwick-maildaemon"},
                                         VersionCase{CHAFFWICK_SCRIPT_PATH, "chaffwick-script"}),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest does not accept hyphens in parameter names:
                             // "chaffwick-maildaemon" becomes "chaffwickmaildaemon".
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
