// chaffwick-script as a shell or a mail filter uses it: exit statuses, its
// help and version, a whole message of several megabytes piped in, and the
// commands that the application refuses, with the nearest one it knows.
#include "CommandLineSupport.h"

#include <Errors.h>

#include <csignal>

namespace {

// A message of about six megabytes with CR LF line ends and 8-bit bytes,
// as mail arrives.
std::string LargeMail() {
    std::string text = "From: Bulk <bulk@offers.example>\r\nSubject: Huge offer\r\n"
                       "Content-Type: text/plain; charset=iso-8859-1\r\n\r\n";
    for (int i = 0; text.size() < 6 * 1024 * 1024; i++)
        text += "Line " + std::to_string(i) + ": cheap pills, caf\xe9, free money now!\r\n";
    return text;
}

} // namespace

TEST_F(CommandLineEndToEndTest, ClientReportsUsageErrorsAndAMissingServer) {
    const std::string withNul = m_Home.Path("nul.txt");
    testing_support::WriteWholeFile(withNul, std::string("Subject: x\n\nA\0B", 15));
    const struct {
        std::vector<std::string> words;
        int exitCode;
        const char* errorText;
    } cases[] = {
        {{}, 2, "a command word is needed"},
        {{"set", "Spam"}, 2, "set needs a value"},
        {{"get"}, 2, "needs a property"},
        {{"set", "PurgeAge", "1", "2"}, 2, "only one value"},
        {{"--timeout", "soon", "Flush"}, 2, "time-out"},
        {{"--bogus", "Flush"}, 2, "unknown, incomplete or repeated option --bogus"},
        {{"--stdin", "--file", "x", "set", "EvaluateString"}, 2, "option --file"},
        {{"--file", "x", "set", "EvaluateString", "text"}, 2, "cannot come from"},
        {{"--file", "missing.txt", "set", "EvaluateString"}, 2, "cannot open missing.txt"},
        {{"--file", withNul, "set", "EvaluateString"}, 2, "NUL byte (at offset 13)"},
        {{"--signature", "not-a-signature", "Flush"}, 2, "not an application signature"},
        // Nothing runs in this home.
        {{"get", "DatabaseFile"}, 3, "no application application/x-vnd.quillmoss.ChaffwickServer"},
    };
    for (const auto& c : cases) {
        const Run run = RunClient(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.errorText;
        EXPECT_NE(run.errors.find(c.errorText), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    const Run help = RunClient({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: chaffwick-script", 0), 0u) << help.output;
}

TEST_F(CommandLineEndToEndTest, ClientShowsItsHelpAndVersion) {
    for (const char* option : {"--help", "-h"}) {
        const Run help = RunClient({option});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_EQ(help.errors, "") << option;
        EXPECT_EQ(help.output.rfind("usage: chaffwick-script [OPTION]... WORD", 0), 0u)
            << help.output;
        for (const char* part : {"\n  --timeout SECONDS ", "\n  --help, -h ", "\n  --version ",
                                 "ChaffwickServer started without arguments lists",
                                 "Exit status: 0 when the command succeeded"})
            EXPECT_NE(help.output.find(part), std::string::npos) << option << ": " << part;
    }
    const Run version = RunClient({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "chaffwick-script " CHAFFWICK_REVISION "\n");
    EXPECT_EQ(version.errors, "");
}

// A command that is none of the server's: the refusal as before, then the
// nearest command, if one is close.
TEST_F(CommandLineEndToEndTest, ClientSuggestsTheNearestCommandAfterARefusal) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    const struct {
        std::vector<std::string> words;
        const char* suggestion; // null for none
    } cases[] = {
        {{"set", "Evalute", "x.eml"}, "set Evaluate"},
        {{"get", "Spam"}, "set Spam"},
        {{"FLSUH"}, "Flush"},
        {{"Bananas"}, nullptr},
    };
    for (const auto& c : cases) {
        const Run run = RunClient(c.words);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(run.output, "");
        const std::string refusal = "chaffwick-script: the application did not take the command";
        ASSERT_EQ(run.errors.rfind(refusal, 0), 0u) << run.errors;
        const size_t lineEnd = run.errors.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.substr(lineEnd + 1),
                  c.suggestion == nullptr
                      ? ""
                      : "chaffwick-script: did you mean `" + std::string(c.suggestion) + "`?\n")
            << run.errors;
    }
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

TEST_F(CommandLineEndToEndTest, ClientEvaluatesAMessageOfSeveralMegabytesFromItsInput) {
    const std::string text = LargeMail();
    const std::string mail = WriteMail("large.eml", text);
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(RunClient({"set", "DatabaseFile", "words.db"}).exitCode, 0);
    ASSERT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);
    ASSERT_EQ(RunClient({"--file", mail, "set", "SpamString"}).exitCode, 0);

    const Run full = RunClient({"--stdin", "set", "EvaluateString"}, "", mail);
    EXPECT_EQ(full.exitCode, 0) << full.errors;
    // The whole text comes back, byte for byte, in the command text.
    const std::string start = "Result of command to Set EvaluateString \"" + text + "\" is:\t";
    ASSERT_EQ(full.output.compare(0, start.size(), start), 0);
    EXPECT_NE(full.output.find("\twith top words:\t", start.size()), std::string::npos);

    const Run ratio = RunClient({"--stdin", "--result", "set", "EvaluateString"}, "", mail);
    EXPECT_EQ(ratio.exitCode, 0) << ratio.errors;
    ASSERT_FALSE(ratio.output.empty());
    EXPECT_EQ(ratio.output.back(), '\n');
    EXPECT_TRUE(IsNumber(ratio.output.substr(0, ratio.output.size() - 1))) << ratio.output;
    EXPECT_GT(std::stod(ratio.output), 0.9);

    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

TEST_F(CommandLineEndToEndTest, ClientFailsOnRefusedCommandsAndAsksTheServerToQuit) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());

    // Not a row of the suite: the platform's answer, no command text.
    const Run notARow = RunClient({"get", "Spam"});
    EXPECT_EQ(notARow.exitCode, 1);
    EXPECT_EQ(notARow.output, "");
    EXPECT_NE(notARow.errors.find("the application did not take the command"), std::string::npos)
        << notARow.errors;
    // Refused before the command is recognised.
    const Run tooLong = RunClient({"set", "TokenizeMode", std::string(1024, 'x')});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(tooLong.output, "");
    EXPECT_NE(tooLong.errors.find("error " + std::to_string(B_NAME_TOO_LONG)), std::string::npos)
        << tooLong.errors;
    // With --result a failure line goes to the error stream.
    const Run failed = RunClient({"--result", "set", "PurgeAge", "many"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errors.rfind("Failure of command Set PurgeAge \"many\", error ", 0), 0u)
        << failed.errors;

    const Run quit = RunClient({"quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.errors;
    EXPECT_EQ(quit.output, "");
    ASSERT_TRUE(WaitForErrorOutput(*server, "ChaffwickServer quitting in 10.\n"));
    EXPECT_TRUE(server->WaitForExit(15));
}

// A server that has stopped answering: the client gives up at its time-out,
// says so and exits with the status for no answer, instead of hanging.
TEST_F(CommandLineEndToEndTest, ClientGivesUpOnAServerThatDoesNotAnswerInTime) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    const Run stalled = RunClient({"--timeout", "1", "get", "DatabaseFile"});
    ASSERT_EQ(kill(server->Pid(), SIGCONT), 0);
    EXPECT_EQ(stalled.exitCode, 3);
    EXPECT_EQ(stalled.output, "");
    EXPECT_NE(stalled.errors.find("did not answer (" + std::string(StatusText(B_TIMED_OUT)) + ")"),
              std::string::npos)
        << stalled.errors;

    // Once it runs again it answers as before.
    EXPECT_EQ(RunClient({"get", "DatabaseFile"}).exitCode, 0);
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}
