// A server stopped by a signal (logout, shutdown, Ctrl-C, a service manager)
// ends as if asked to quit, without the countdown: what it learnt is saved,
// its socket goes away and it exits with status 0.
#include "CommandLineSupport.h"

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMessages = 20;
// Enough for the command-line copy to be still at work when the signal
// comes: it quits as soon as its last command is answered.
constexpr int kCopyMessages = 1000;

struct SignalCase {
    const char* name;
    int signal;
    int times; // sent at once, one after the other
};

void PrintTo(const SignalCase& signalCase, std::ostream* stream) {
    *stream << signalCase.name;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

class SignalEndToEndTest : public CommandLineEndToEndTest,
                           public ::testing::WithParamInterface<SignalCase> {
protected:
    std::vector<std::string> WriteSpam(int count = kMessages) {
        std::vector<std::string> files;
        for (int i = 0; i < count; i++)
            files.push_back(
                WriteMail("spam" + std::to_string(i) + ".eml",
                          std::string(kSpamMail) + "Offer " + std::to_string(i) + ".\r\n"));
        return files;
    }

    void SendSignal(RunningProgram& program) {
        for (int i = 0; i < GetParam().times; i++)
            ASSERT_EQ(kill(program.Pid(), GetParam().signal), 0);
    }

    // The program ended with status 0 after its normal shut-down, without the
    // countdown, and took its socket with it.
    void ExpectOrderlyEnd(RunningProgram& program, const std::string& socket) {
        int exitCode = -1;
        ASSERT_TRUE(program.WaitForExit(15, &exitCode));
        EXPECT_EQ(exitCode, 0);
        const std::string errors = program.ErrorOutput();
        EXPECT_TRUE(EndsWith(errors, kShutdownLine)) << errors;
        EXPECT_EQ(errors.find("quitting in"), std::string::npos) << errors;
        EXPECT_FALSE(testing_support::FileExists(socket));
    }
};

} // namespace

TEST_P(SignalEndToEndTest, AServerSavesWhatItLearntAndEndsWithStatusZero) {
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    for (const std::string& file : WriteSpam()) {
        const Run training = RunClient({"set", "Spam", file});
        ASSERT_EQ(training.exitCode, 0) << training.errors;
    }
    const std::string socket = SocketPath();
    ASSERT_TRUE(testing_support::FileExists(socket));

    SendSignal(*server);
    ExpectOrderlyEnd(*server, socket);
    EXPECT_EQ(RunServerCommand({"count", "Spam"}).output,
              ResultLine("Count Spam", std::to_string(kMessages)));
}

// The quit waits behind the commands that the application has been sent:
// every command that printed its result is in the saved database.
TEST_P(SignalEndToEndTest, ACommandLineCopyFinishesWhatItWasSentFirst) {
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    std::vector<std::string> words{"set", "Spam"};
    for (const std::string& file : WriteSpam(kCopyMessages))
        words.push_back(file);
    words.insert(words.begin(), CHAFFWICK_SERVER_PATH);
    RunningProgram copy(words, m_Home.Root());
    ASSERT_TRUE(WaitForOutput(copy, "Result of command"));
    const std::string socket = SocketPath();

    SendSignal(copy);
    ExpectOrderlyEnd(copy, socket);
    const size_t printed = CountOf(copy.Output(), "Result of command");
    const Run count = RunServerCommand({"count", "Spam"});
    const std::string prefix = "Result of command to Count Spam is:\t";
    ASSERT_EQ(count.output.rfind(prefix, 0), 0u) << count.output;
    const int saved = std::stoi(count.output.substr(prefix.size()));
    EXPECT_GE(saved, int(printed));
    EXPECT_LE(saved, kCopyMessages);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalEndToEndTest,
    ::testing::Values(SignalCase{"Terminate", SIGTERM, 1}, SignalCase{"Interrupt", SIGINT, 1},
                      SignalCase{"HangUp", SIGHUP, 1}, SignalCase{"TerminateTwice", SIGTERM, 2}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A server started with hang-ups ignored, as nohup starts it, goes on
// serving after one.
TEST_F(CommandLineEndToEndTest, AServerStartedToIgnoreHangUpsKeepsServing) {
    RunningProgram server({"/bin/sh", "-c", "trap '' HUP && exec \"$0\"", CHAFFWICK_SERVER_PATH},
                          m_Home.Root());
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(kill(server.Pid(), SIGHUP), 0);
    usleep(200000);
    EXPECT_TRUE(Send("ping"));
    EXPECT_TRUE(server.IsRunning());

    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server.WaitForExit(15));
}
