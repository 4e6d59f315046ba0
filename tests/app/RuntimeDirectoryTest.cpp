// The rule that tells every program of a user where that user's application
// sockets live, case by case: the session's runtime directory, the one under
// /run/user that programs without the session's environment find too, and
// the private fallback directory, refused when it is not the user's alone.
#include "TestEnvironment.h"

#include <Errors.h>
#include <RuntimeDirectory.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedVariable;
using testing_support::TemporaryHome;

namespace {

// A user id that is not ours, for directories that another user owns.
constexpr uid_t kOtherUser = 65534;

// What a test case finds at a place before the rule runs. kOtherUsers is a directory that belongs
// to kOtherUser, and kLink leads to a directory that would be fine if it were named directly.
enum class Folder { kMissing, kPrivate, kOpenToOthers, kOtherUsers, kLink, kFile };

// Listed in the order in which the rule tries the places.
enum class Chosen { kRuntimeVariable, kUserRun, kFallback };

// The three Folder fields say what to create at each place, chosen and status what to expect.
// variableSet is separate, because a session directory can exist while the variable that names it
// is not set.
struct RuleCase {
    const char* name;
    bool variableSet;
    Folder runtimeVariable;
    Folder userRun;
    Folder fallback;
    Chosen chosen;
    status_t status;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RuleCase. A
// failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* stream) {
    *stream << c.name;
}

bool NeedsAnotherUser(const RuleCase& c) {
    return c.runtimeVariable == Folder::kOtherUsers || c.userRun == Folder::kOtherUsers ||
           c.fallback == Folder::kOtherUsers;
}

// Makes path as folder says; a link points to a private directory beside it.
void Make(const std::string& path, Folder folder) {
    // Creates just the parent, so kMissing leaves the path itself absent and mkdir below can make
    // the last part with its own mode.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    switch (folder) {
    case Folder::kMissing:
        break;
    case Folder::kPrivate:
    case Folder::kOpenToOthers:
    case Folder::kOtherUsers:
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        // The mode is set by chmod because mkdir applies the umask: with a umask of 077, asking
        // mkdir for 0750 would give 0700 and the case would test nothing.
        if (folder == Folder::kOpenToOthers) {
            ASSERT_EQ(chmod(path.c_str(), 0750), 0);
        }
        if (folder == Folder::kOtherUsers) {
            ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
        }
        break;
    // The target is private and our own, so being a link is the one thing that can rule this path
    // out.
    case Folder::kLink:
        ASSERT_EQ(mkdir((path + ".target").c_str(), 0700), 0);
        ASSERT_EQ(symlink((path + ".target").c_str(), path.c_str()), 0);
        break;
    case Folder::kFile:
        testing_support::WriteWholeFile(path, "not a directory");
        break;
    }
}

class RuntimeDirectoryRuleTest : public ::testing::TestWithParam<RuleCase> {};

} // namespace

TEST_P(RuntimeDirectoryRuleTest, FindsTheDirectoryThatEveryProgramOfTheUserFinds) {
    const RuleCase& c = GetParam();
    // Giving a directory to another user takes root, so these cases are skipped rather than failed
    // for an ordinary user.
    if (NeedsAnotherUser(c) && geteuid() != 0)
        GTEST_SKIP() << "making a directory of another user needs root";
    TemporaryHome home;
    BPrivate::RuntimePlaces places;
    // All three places lie inside the temporary home, so the test neither depends on nor changes
    // the real /run/user and /tmp.
    places.userRunBase = home.Path("run/user");
    places.temporary = home.Path("tmp");
    std::filesystem::create_directories(places.temporary);
    const std::string variable = home.Path("session");
    // Both names carry the effective user id, so for user 1000 this path ends in run/user/1000.
    const std::string userRun = places.userRunBase + "/" + std::to_string(geteuid());
    const std::string fallback = places.temporary + "/chaffwick-" + std::to_string(geteuid());
    if (c.variableSet)
        places.runtimeVariable = variable;
    Make(variable, c.runtimeVariable);
    Make(userRun, c.userRun);
    Make(fallback, c.fallback);

    std::string found;
    EXPECT_EQ(BPrivate::FindRuntimeDirectory(places, &found), c.status);
    // The path is checked for refused cases as well: with B_PERMISSION_DENIED or
    // B_NOT_A_DIRECTORY, found still names the fallback that was turned down.
    const std::string expected = c.chosen == Chosen::kRuntimeVariable ? variable
                                 : c.chosen == Chosen::kUserRun       ? userRun
                                                                      : fallback;
    EXPECT_EQ(found, expected);
    // In most of these cases the fallback did not exist before, so this checks the mode it was
    // created with. lstat looks at the path itself and not through a link, and the mask 07777
    // removes the file type but keeps the special bits.
    if (c.status == B_OK && c.chosen == Chosen::kFallback) {
        struct stat info;
        ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
}

// An unsuitable session or /run/user directory is passed over and the next place is tried. Nothing
// comes after the fallback, so there the same faults become errors. The lambda turns each case's
// name into the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirectoryRuleTest,
    ::testing::Values(RuleCase{"SessionDirectory", true, Folder::kPrivate, Folder::kMissing,
                               Folder::kMissing, Chosen::kRuntimeVariable, B_OK},
                      RuleCase{"SessionDirectoryBeforeUserRun", true, Folder::kPrivate,
                               Folder::kPrivate, Folder::kMissing, Chosen::kRuntimeVariable, B_OK},
                      RuleCase{"NoSessionFindsUserRun", false, Folder::kMissing, Folder::kPrivate,
                               Folder::kPrivate, Chosen::kUserRun, B_OK},
                      RuleCase{"SessionDirectoryOpenToOthers", true, Folder::kOpenToOthers,
                               Folder::kPrivate, Folder::kMissing, Chosen::kUserRun, B_OK},
                      RuleCase{"SessionDirectoryMissing", true, Folder::kMissing, Folder::kMissing,
                               Folder::kMissing, Chosen::kFallback, B_OK},
                      RuleCase{"UserRunOfAnotherUser", false, Folder::kMissing, Folder::kOtherUsers,
                               Folder::kMissing, Chosen::kFallback, B_OK},
                      RuleCase{"UserRunOpenToOthers", false, Folder::kMissing,
                               Folder::kOpenToOthers, Folder::kMissing, Chosen::kFallback, B_OK},
                      RuleCase{"UserRunALink", false, Folder::kMissing, Folder::kLink,
                               Folder::kMissing, Chosen::kFallback, B_OK},
                      RuleCase{"FallbackThereAlready", false, Folder::kMissing, Folder::kMissing,
                               Folder::kPrivate, Chosen::kFallback, B_OK},
                      RuleCase{"FallbackOpenToOthers", false, Folder::kMissing, Folder::kMissing,
                               Folder::kOpenToOthers, Chosen::kFallback, B_PERMISSION_DENIED},
                      RuleCase{"FallbackOfAnotherUser", false, Folder::kMissing, Folder::kMissing,
                               Folder::kOtherUsers, Chosen::kFallback, B_PERMISSION_DENIED},
                      RuleCase{"FallbackALink", false, Folder::kMissing, Folder::kMissing,
                               Folder::kLink, Chosen::kFallback, B_NOT_A_DIRECTORY},
                      RuleCase{"FallbackAFile", false, Folder::kMissing, Folder::kMissing,
                               Folder::kFile, Chosen::kFallback, B_NOT_A_DIRECTORY}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(RuntimeDirectoryTest, ThePlacesComeFromTheEnvironmentAndTheSystem) {
    TemporaryHome home;
    {
        ScopedVariable tmpdir("TMPDIR", home.Path("tmp"));
        const BPrivate::RuntimePlaces places = BPrivate::EnvironmentRuntimePlaces();
        EXPECT_EQ(places.runtimeVariable, home.RuntimeDir());
        EXPECT_EQ(places.userRunBase, "/run/user");
        EXPECT_EQ(places.temporary, home.Path("tmp"));
    }
    // Relative values, which would name a different directory in every
    // working directory, count as unset.
    ScopedVariable runtime("XDG_RUNTIME_DIR", "runtime");
    ScopedVariable tmpdir("TMPDIR", "tmp");
    // Asked anew, since the places reflect the environment at the time of the call. Without a
    // usable value the session directory stays empty, while the temporary one has a default, /tmp.
    const BPrivate::RuntimePlaces places = BPrivate::EnvironmentRuntimePlaces();
    EXPECT_EQ(places.runtimeVariable, "");
    EXPECT_EQ(places.temporary, "/tmp");
}
