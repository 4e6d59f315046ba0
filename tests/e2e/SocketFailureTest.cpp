// A copy that cannot set up its socket, or whose hand-over the running copy
// does not take, says why on the standard error stream (what failed, the
// path and the status text) and exits with a non-zero status, having run
// nothing.
#include "CommandLineSupport.h"
#include "RuntimeDirectorySupport.h"

#include <Errors.h>
#include <RuntimeDirectory.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedVariable;

namespace {

constexpr uid_t kOtherUser = 65534;

class SocketFailureTest : public CommandLineEndToEndTest {
protected:
    // Runs a command that must fail before it is sent, for the reason given.
    void ExpectRefusal(const std::string& path, status_t status) {
        const Run run = RunServerCommand({"get", "DatabaseFile"});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(Quoted(path)), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(std::string("(") + StatusText(status) + ")"), std::string::npos)
            << run.errors;
        EXPECT_FALSE(testing_support::FileExists(SettingsFile()));
    }

    // Leaves the fallback directory as the one the rule picks: no session
    // directory, a temporary directory of the test's own.
    std::string UseFallback() {
        m_Variable.emplace("XDG_RUNTIME_DIR", std::nullopt);
        m_Temporary.emplace("TMPDIR", m_Home.Path("tmp"));
        std::filesystem::create_directories(m_Home.Path("tmp"));
        return m_Home.Path("tmp/chaffwick-" + std::to_string(geteuid()));
    }
    std::optional<ScopedVariable> m_Variable;
    std::optional<ScopedVariable> m_Temporary;
};

} // namespace

TEST_F(SocketFailureTest, ADirectoryAtTheSocketPath) {
    const std::string socket = SocketPath();
    ASSERT_EQ(mkdir(socket.c_str(), 0700), 0);
    ExpectRefusal(socket, B_POSIX_EADDRINUSE);
}

TEST_F(SocketFailureTest, ASocketPathTooLongForASocketAddress) {
    const std::string deep = m_Home.Path(std::string(120, 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    ScopedVariable runtime("XDG_RUNTIME_DIR", deep);
    ExpectRefusal(SocketPath(), B_NAME_TOO_LONG);
}

TEST_F(SocketFailureTest, AFallbackDirectoryOpenToOthersOrOfAnotherUser) {
    if (testing_support::UserRunDirectoryIsThere())
        GTEST_SKIP() << "the user's directory under /run/user comes before the fallback";
    const std::string fallback = UseFallback();
    ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
    ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
    ExpectRefusal(fallback, B_PERMISSION_DENIED);

    if (geteuid() != 0)
        return; // only root can give a directory to another user
    ASSERT_EQ(chmod(fallback.c_str(), 0700), 0);
    ASSERT_EQ(chown(fallback.c_str(), kOtherUser, kOtherUser), 0);
    ExpectRefusal(fallback, B_PERMISSION_DENIED);
}

TEST_F(SocketFailureTest, AHandOverThatTheRunningCopyDoesNotTake) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    ExpectRefusal(SocketPath(), B_TIMED_OUT);
    ASSERT_EQ(kill(server->Pid(), SIGCONT), 0);
    // The refused hand-over may still reach the server once it runs again;
    // as a command it would stop a quit countdown begun before it.
    WaitForOutput(*server, "Result of command to Get DatabaseFile", 5);

    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}
