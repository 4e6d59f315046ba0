// The commands that move to another database file let go of the lock on the
// one they leave at once, so that another copy may use it.
#include "ScriptingTestFixture.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace scripting_test {
namespace {

// True when another open file description could take the lock now.
bool LockIsFree(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

class DatabaseLockCommandTest : public ScriptingTest {};

} // namespace

TEST_F(DatabaseLockCommandTest, LeavingADatabaseReleasesItsLock) {
    const std::string defaultLock = DefaultDatabasePath() + ".lock";
    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    EXPECT_FALSE(LockIsFree(defaultLock));

    const std::string other = m_Home.Path("Other");
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "DatabaseFile", other)),
                    "Set DatabaseFile \"" + other + "\"");
    EXPECT_TRUE(LockIsFree(defaultLock));

    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    EXPECT_FALSE(LockIsFree(other + ".lock"));
    ExpectSucceeded(Send(Request(B_EXECUTE_PROPERTY, "ResetToDefaults")),
                    "Execute ResetToDefaults");
    EXPECT_TRUE(LockIsFree(other + ".lock"));
}

} // namespace scripting_test
