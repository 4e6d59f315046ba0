/*
 * Checks which path find_directory gives for the user and temporary directories, and what it makes
 * on disk when asked to. The tests arrange the environment through ScopedVariable and then mostly
 * ask through Found, which turns path and status into one string, so a single comparison covers
 * success and failure. The temporary home of the fixture supplies the expected prefix for the
 * default locations.
 */
#include "TestEnvironment.h"

#include <FindDirectory.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedVariable;

namespace {

// A failed lookup gives its status text in angle brackets, which cannot equal an absolute path, so
// a mismatch also shows the reason.
std::string Found(directory_which which, bool createIt = false) {
    BPath path;
    status_t status = find_directory(which, &path, createIt);
    return status == B_OK ? path.Path() : std::string("<") + StatusText(status) + ">";
}

} // namespace

class FindDirectoryTest : public testing::Test {
protected:
    // Rows without a HOME value still expect paths below Root(), so HOME has to point there while
    // this member lives.
    testing_support::TemporaryHome m_Home;
};

TEST_F(FindDirectoryTest, DirectoriesComeFromTheEnvironmentWithTheXdgDefaults) {
    struct Case {
        const char* name;
        directory_which which;
        const char* variable;
        std::optional<std::string> value;
        std::string expected;
    };
    const std::string home = m_Home.Root();
    // An empty or relative value counts as unset: "rel/cfg" gives home + "/.config", just as no
    // variable does. TMPDIR falls back to the fixed "/tmp", not to a place below home.
    const Case cases[] = {
        {"home", B_USER_DIRECTORY, "HOME", home, home},
        {"settings set", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", "/etc/cfg", "/etc/cfg"},
        {"settings unset", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", std::nullopt,
         home + "/.config"},
        {"settings empty", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", "", home + "/.config"},
        {"settings relative", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", "rel/cfg",
         home + "/.config"},
        {"data set", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", "/srv/data", "/srv/data"},
        {"data unset", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", std::nullopt,
         home + "/.local/share"},
        {"data relative", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", "data", home + "/.local/share"},
        {"cache set", B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", "/var/cache/u", "/var/cache/u"},
        {"cache unset", B_USER_CACHE_DIRECTORY, "XDG_CACHE_HOME", std::nullopt, home + "/.cache"},
        {"state set", B_USER_STATE_DIRECTORY, "XDG_STATE_HOME", "/srv/state", "/srv/state"},
        {"state relative", B_USER_STATE_DIRECTORY, "XDG_STATE_HOME", "st", home + "/.local/state"},
        {"temp set", B_SYSTEM_TEMP_DIRECTORY, "TMPDIR", "/var/tmp", "/var/tmp"},
        {"temp unset", B_SYSTEM_TEMP_DIRECTORY, "TMPDIR", std::nullopt, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(Found(c.which), c.expected);
    }
}

TEST_F(FindDirectoryTest, WithoutHomeThePasswdEntryAnswers) {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr)
        GTEST_SKIP() << "no passwd entry for this user";
    // Copied at once because getpwuid returns storage that a later passwd lookup may overwrite,
    // including one made during find_directory.
    const std::string passwdHome = entry->pw_dir;
    ScopedVariable noHome("HOME", std::nullopt);
    // A value set here would win over the home directory and hide where that came from.
    ScopedVariable noConfig("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Found(B_USER_DIRECTORY), passwdHome);
    EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY), passwdHome + "/.config");
    // An empty HOME must behave like a missing one.
    ScopedVariable emptyHome("HOME", "");
    EXPECT_EQ(Found(B_USER_DIRECTORY), passwdHome);
}

TEST_F(FindDirectoryTest, CreatingMakesPrivateDirectoriesWithTheirParents) {
    // Neither "deep" nor "config" exists yet, so creating has to make the parent as well.
    const std::string config = m_Home.Path("deep/config");
    ScopedVariable variable("XDG_CONFIG_HOME", config);
    EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY, false), config);
    EXPECT_NE(access(config.c_str(), F_OK), 0) << "only asked, not created";
    EXPECT_EQ(Found(B_USER_SETTINGS_DIRECTORY, true), config);
    struct stat info;
    ASSERT_EQ(stat(config.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, mode_t(0700));

    // A regular file stands where a parent directory is needed, which fails for root too, unlike a
    // test built on permissions.
    testing_support::WriteWholeFile(m_Home.Path("blocker"), "");
    ScopedVariable blocked("XDG_DATA_HOME", m_Home.Path("blocker/data"));
    EXPECT_EQ(Found(B_USER_DATA_DIRECTORY, true),
              std::string("<") + StatusText(B_NOT_A_DIRECTORY) + ">");
    EXPECT_EQ(find_directory(B_USER_DIRECTORY, nullptr), B_BAD_VALUE);
}
