// The commands that move to another database file let go of the lock on the
// one they leave at once, so that another copy may use it.
#include "DatabaseTestFixture.h"
#include "ScriptingTestFixture.h"

#include <string>

namespace scripting_test {
namespace {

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
