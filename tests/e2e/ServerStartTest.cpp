// chaffwick-script starting ChaffwickServer when none runs, as a mail
// filter meets it: a cleared environment (HOME, PATH and TMPDIR only, all in
// the test's home), a cold start, twenty clients at once, a server that
// cannot start; and the systemd user unit.
#include "CommandLineSupport.h"
#include "DetachedServers.h"
#include "RuntimeDirectorySupport.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::EnvironmentOf;
using testing_support::LinkTarget;
using testing_support::ServerProgram;

constexpr const char* kUsageBanner = "ChaffwickServer - A Spam Database Server";

// The session of a process: the sixth field of /proc/PID/stat, after the
// command's closing parenthesis.
pid_t SessionOf(pid_t pid) {
    const std::string stat =
        testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state;
    pid_t parent = 0, group = 0, session = 0;
    fields >> state >> parent >> group >> session;
    return session;
}

mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class ServerStartEndToEndTest : public CommandLineEndToEndTest {
protected:
    void SetUp() override {
        // With a private /run/user/UID the rule picks that one without
        // XDG_RUNTIME_DIR, and the servers of the tests would meet there.
        if (testing_support::UserRunDirectoryIsThere())
            GTEST_SKIP() << "this machine has a runtime directory under /run/user";
        std::filesystem::create_directories(m_Home.Path("bin"));
        std::filesystem::create_directories(Temporary());
    }

    void TearDown() override { StopServers(); }

    std::string Temporary() const { return m_Home.Path("tmp"); }
    std::string LogFile() const {
        return m_Home.Path(".local/state/chaffwick/ChaffwickServer.log");
    }

    // chaffwick-script with these words under a cleared environment, as a
    // mail delivery agent runs it: PATH holds no ChaffwickServer, so the
    // one beside the client is found.
    std::vector<std::string> ClearedClient(const std::vector<std::string>& words,
                                           const std::string& temporary = "") const {
        std::vector<std::string> command{CHAFFWICK_SCRIPT_PATH};
        command.insert(command.end(), words.begin(), words.end());
        return Cleared(command, temporary);
    }

    // The command under that cleared environment.
    std::vector<std::string> Cleared(const std::vector<std::string>& words,
                                     const std::string& temporary = "") const {
        std::vector<std::string> command{"/usr/bin/env", "-i", "HOME=" + m_Home.Root(),
                                         "PATH=" + m_Home.Path("bin"),
                                         "TMPDIR=" + (temporary.empty() ? Temporary() : temporary)};
        command.insert(command.end(), words.begin(), words.end());
        return command;
    }

    Run RunCleared(const std::vector<std::string>& words, const std::string& temporary = "") {
        Run run;
        run.exitCode =
            RunToEnd(ClearedClient(words, temporary), m_Home.Root(), 30, &run.output, &run.errors);
        return run;
    }

    std::vector<pid_t> Servers() const { return testing_support::DetachedServers(m_Home.Root()); }
    void StopServers() { testing_support::StopDetachedServers(m_Home.Root()); }
};

// A cold start: the server that the client starts answers this command and
// stays, detached from the client, with its output in the log and no usage
// text.
TEST_F(ServerStartEndToEndTest, ClientStartsAQuietDetachedServerUnderAClearedEnvironment) {
    const Run run = RunCleared({"--start-server", "get", "ScoringMode"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, ResultLine("Get ScoringMode", Quoted("ChiSquared")));
    EXPECT_EQ(run.errors, "");

    const std::vector<pid_t> servers = Servers();
    ASSERT_EQ(servers.size(), 1u);
    const pid_t server = servers[0];
    const std::string fd = "/proc/" + std::to_string(server) + "/fd/";
    EXPECT_EQ(SessionOf(server), server);
    EXPECT_EQ(LinkTarget(fd + "0"), "/dev/null");
    EXPECT_EQ(LinkTarget(fd + "1"), LogFile());
    EXPECT_EQ(LinkTarget(fd + "2"), LogFile());
    EXPECT_EQ(LinkTarget("/proc/" + std::to_string(server) + "/cwd"), "/");
    EXPECT_NE(EnvironmentOf(server).find(std::string("CHAFFWICK_QUIET=1") + '\0'),
              std::string::npos);
    // None of the client's descriptors: its output files are the test's.
    for (const auto& entry : std::filesystem::directory_iterator(fd))
        EXPECT_EQ(LinkTarget(entry.path().string()).find(m_Home.Path("run")), std::string::npos)
            << entry.path();

    EXPECT_EQ(ModeOf(LogFile()), 0600u);
    EXPECT_EQ(ModeOf(m_Home.Path(".local/state/chaffwick")), 0700u);
    const std::string log = testing_support::ReadWholeFile(LogFile());
    EXPECT_EQ(log.rfind("chaffwick-script: starting " + ServerProgram() + " at ", 0), 0u) << log;
    EXPECT_EQ(log.find(kUsageBanner), std::string::npos) << log;

    // The next client finds it running; a signal saves and ends it.
    const Run again = RunCleared({"--start-server", "get", "ScoringMode"});
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(Servers(), servers);
    kill(server, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Servers().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Servers().empty());
}

// Twenty filters at once on a cold machine (a database on disk, no server):
// one server, and twenty messages scored.
TEST_F(ServerStartEndToEndTest, TwentyFiltersAtOnceStartOneServer) {
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    const std::vector<std::vector<std::string>> training{
        {"set", "DatabaseFile", m_Home.Path("words.db")},
        {"create", "DatabaseFile"},
        {"set", "Spam", spam},
        {"set", "Genuine", WriteMail("genuine.eml", kGenuineMail)}};
    for (const std::vector<std::string>& words : training) {
        std::vector<std::string> command = Cleared({CHAFFWICK_SERVER_PATH});
        command.insert(command.end(), words.begin(), words.end());
        ASSERT_EQ(RunToEnd(command, m_Home.Root(), 30), 0);
    }
    ASSERT_TRUE(Servers().empty());

    constexpr int kFilters = 20;
    std::vector<std::unique_ptr<RunningProgram>> filters;
    for (int i = 0; i < kFilters; i++)
        filters.push_back(std::make_unique<RunningProgram>(
            Cleared({"/bin/sh", "-c", "exec \"$0\" filter < \"$1\"", CHAFFWICK_SCRIPT_PATH, spam}),
            m_Home.Root()));
    for (auto& filter : filters) {
        int exitCode = -1;
        ASSERT_TRUE(filter->WaitForExit(60, &exitCode));
        EXPECT_EQ(exitCode, 0) << filter->ErrorOutput();
        EXPECT_NE(filter->Output().find("\r\nX-Spam-Status: Yes, score="), std::string::npos)
            << filter->Output();
    }
    EXPECT_EQ(Servers().size(), 1u);
    const std::string log = testing_support::ReadWholeFile(LogFile());
    EXPECT_EQ(log.find("chaffwick-script: starting "), log.rfind("chaffwick-script: starting "))
        << log;
}

// What goes wrong is said at once, with exit status 3, and no server stays.
TEST_F(ServerStartEndToEndTest, AServerThatCannotStartIsReportedSoon) {
    // The runtime directory in the cleared environment, open to others.
    const std::string refused = m_Home.Path("refused");
    std::filesystem::create_directories(refused + "/chaffwick-" + std::to_string(geteuid()));
    chmod((refused + "/chaffwick-" + std::to_string(geteuid())).c_str(), 0755);
    // A runtime directory whose socket path does not fit a socket address:
    // the client can lock, the server cannot listen.
    const std::string deep = m_Home.Path(std::string(80, 'd'));
    std::filesystem::create_directories(deep);
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::string temporary;
        std::string errorText;
    } cases[] = {
        {"runtime directory refused",
         {"--start-server", "Flush"},
         refused,
         "chaffwick-script: cannot start ChaffwickServer: the runtime directory \"" + refused +
             "/chaffwick-" + std::to_string(geteuid()) + "\" (Permission denied) cannot be used\n"},
        {"server ends at its start",
         {"--start-server", "Flush"},
         deep,
         "chaffwick-script: cannot start ChaffwickServer: " + ServerProgram() +
             " ended with exit status 1; see " + LogFile() + "\n"},
        {"no answer in time",
         {"--timeout", "0.001", "--start-server", "Flush"},
         "",
         "chaffwick-script: cannot start ChaffwickServer: " + ServerProgram() +
             " did not answer within 0.001 seconds; see " + LogFile() + "\n"},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const Run run = RunCleared(c.words, c.temporary);
        EXPECT_EQ(run.exitCode, 3) << c.name;
        EXPECT_EQ(run.errors, c.errorText) << c.name;
        EXPECT_EQ(run.output, "") << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.name;
        StopServers();
    }
    EXPECT_NE(testing_support::ReadWholeFile(LogFile()).find("The socket path is too long"),
              std::string::npos);
}

// A command without --start-server, or with --no-start-server, behaves as
// before: no server is started.
TEST_F(ServerStartEndToEndTest, ClientStartsNoServerUnlessAsked) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"get", "ScoringMode"},
          std::vector<std::string>{"--no-start-server", "get", "ScoringMode"}}) {
        const Run run = RunCleared(words);
        EXPECT_EQ(run.exitCode, 3) << words[0];
        EXPECT_EQ(run.errors.rfind("chaffwick-script: no application "
                                   "application/x-vnd.quillmoss.ChaffwickServer is running",
                                   0),
                  0u)
            << run.errors;
        EXPECT_TRUE(Servers().empty()) << words[0];
    }
    EXPECT_FALSE(testing_support::FileExists(LogFile()));
}

TEST(ServiceUnitTest, SystemdAcceptsTheUserUnit) {
    const std::string analyze = FindOnPath("systemd-analyze");
    if (analyze.empty())
        GTEST_SKIP() << "systemd-analyze is not installed; the unit is not verified";
    testing_support::TemporaryHome home;
    std::string output;
    std::string errors;
    const int exitCode = RunToEnd({analyze, "--user", "verify", CHAFFWICK_SERVICE_UNIT_PATH},
                                  home.Root(), 30, &output, &errors);
    EXPECT_EQ(exitCode, 0) << errors;
    EXPECT_EQ(output + errors, "");
    const std::string unit = testing_support::ReadWholeFile(CHAFFWICK_SERVICE_UNIT_PATH);
    for (const char* line : {"\nType=simple\n", "\nEnvironment=CHAFFWICK_QUIET=1\n",
                             "\nRestart=on-failure\n", "\nWantedBy=default.target\n"})
        EXPECT_NE(unit.find(line), std::string::npos) << line;
    EXPECT_NE(unit.find("\nExecStart=" + ServerProgram() + "\n"), std::string::npos) << unit;
}
