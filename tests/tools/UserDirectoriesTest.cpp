// The client's folders: under the XDG variable when it is absolute, else
// under HOME, else under the runtime directory; made private.
#include "UserDirectories.h"

#include "TestEnvironment.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

using testing_support::ScopedVariable;

// Runs ClientDirectory through a table of XDG_STATE_HOME and HOME settings and checks the path
// returned, that the directory exists and that its mode is private. A relative path in either
// variable must count as if the variable were missing.
TEST(UserDirectoriesTest, TakesTheVariableThenHomeThenTheRuntimeDirectory) {
    testing_support::TemporaryHome home;
    const struct {
        const char* name;
        std::optional<std::string> state;
        std::optional<std::string> homeVariable;
        std::string expected;
    } cases[] = {
        {"variable", home.StateDir(), home.Root(), home.StateDir() + "/chaffwick"},
        {"relative variable", "state", home.Root(), home.Path(".local/state/chaffwick")},
        {"home", std::nullopt, home.Root(), home.Path(".local/state/chaffwick")},
        {"neither", std::nullopt, std::nullopt, home.RuntimeDir() + "/chaffwick"},
        {"relative home", std::nullopt, "home", home.RuntimeDir() + "/chaffwick"},
    };
    // Cases two and three expect the same path, as do the last two, so the later one of each pair
    // meets a directory that already exists.
    for (const auto& c : cases) {
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        const ScopedVariable homeVariable("HOME", c.homeVariable);
        std::string directory;
        ASSERT_EQ(client::ClientDirectory("XDG_STATE_HOME", "/.local/state", &directory), B_OK)
            << c.name;
        EXPECT_EQ(directory, c.expected) << c.name;
        struct stat info = {};
        ASSERT_EQ(stat(directory.c_str(), &info), 0) << c.name;
        // The mask drops the file type bits from st_mode, leaving the permissions to compare.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
}

} // namespace
