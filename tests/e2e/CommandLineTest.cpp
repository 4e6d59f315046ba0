// The server's command line as a user meets it: values sent one by one,
// usage on argument errors, the "quit" word and the quit countdown, and
// relative path names handed to a running server from another directory,
// and a command line that never starts the interface.
#include "CommandLineSupport.h"

#include <Errors.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/xattr.h>
#include <thread>

namespace {

constexpr const char* kAbortLine = "Quit countdown aborted due to a scripting command arriving.\n";

// Ten lines, from 10 down to 1, as an uninterrupted countdown prints them.
std::string CountdownLines() {
    std::string lines;
    for (int value = 10; value >= 1; value--)
        lines += "ChaffwickServer quitting in " + std::to_string(value) + ".\n";
    return lines;
}

// Everything that the dynamic loader logged into the files named prefix.PID
// of the folder.
std::string LoaderLogs(const std::string& folder, const std::string& prefix) {
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Searching backwards from position 0 can only match at the start: with the prefix
        // "loader", "loader.123" is read and "myloader.123" is not. The folder is listed in no
        // fixed order, so the joined text is good for searching but not for comparing.
        if (entry.path().filename().string().rfind(prefix + ".", 0) != 0)
            continue;
        std::ifstream file(entry.path());
        std::ostringstream text;
        text << file.rdbuf();
        logs += text.str();
    }
    return logs;
}

} // namespace

TEST_F(CommandLineEndToEndTest, SendsEachValueInTurnAndGoesOnAfterAFailure) {
    const std::string first = WriteMail("spam1.eml", kSpamMail);
    const std::string third = WriteMail("spam2.eml", std::string(kSpamMail) + "More pills.\r\n");
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);

    const Run run = RunServerCommand({"set", "Spam", "spam1.eml", "missing.eml", "spam2.eml"});
    // One failed value does not change the exit code; the failure shows only in the output.
    EXPECT_EQ(run.exitCode, 0);
    const std::string missing = m_Home.Path("missing.eml");
    EXPECT_EQ(run.output,
              PlainSuccessLine("Set Spam " + Quoted(first)) +
                  FailureLine("Set Spam " + Quoted(missing), B_ENTRY_NOT_FOUND,
                              "Unable to open file " + Quoted(missing) + " for reading") +
                  PlainSuccessLine("Set Spam " + Quoted(third)));
    // Two of the three values count: the missing file added nothing, and the one after it was
    // still sent.
    EXPECT_EQ(RunServerCommand({"count", "Spam"}).output, ResultLine("Count Spam", "2"));
}

TEST_F(CommandLineEndToEndTest, ArgumentErrorsShowTheUsageOnTheErrorStreamAndSendNothing) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"get", "Spam"}, {"Bogus"}, {"set", "Spam"}}) {
        const Run run = RunServerCommand(words);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, "");
        const size_t usage = run.errors.find("\nChaffwickServer - A Spam Database Server\n");
        const size_t report = run.errors.find("ProcessArgs: ");
        ASSERT_NE(usage, std::string::npos) << run.errors;
        ASSERT_NE(report, std::string::npos) << run.errors;
        // The report has to follow the usage, so that it is the last thing on the screen. Should
        // the "Get ScoringMode" line be absent, find gives npos, and since no position is greater
        // the check fails too.
        EXPECT_GT(report, run.errors.find("\nGet ScoringMode\n", usage));
    }
}

TEST_F(CommandLineEndToEndTest, AStartWithoutArgumentsPrintsTheUsageOnTheOutputStream) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    // Waits for a line further down the usage, so that its beginning has certainly arrived when
    // the next check looks at the start of the output.
    ASSERT_TRUE(WaitForOutput(*server, "\nGet ScoringMode\n"));
    EXPECT_EQ(server->Output().rfind("\nChaffwickServer - A Spam Database Server\n", 0), 0u);
    // "_QRQ" is the code of B_QUIT_REQUESTED.
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

TEST_F(CommandLineEndToEndTest, QuitIgnoresTheWordsAfterIt) {
    const Run run = RunServerCommand({"quit", "set", "Spam", "ignored.eml"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.find("ignored.eml"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(kShutdownLine), std::string::npos) << run.errors;
}

TEST_F(CommandLineEndToEndTest, ACommandDoesNotKeepACommandLineCopyAlive) {
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    // Enough files to keep the copy busy while another command reaches it.
    std::vector<std::string> words{"set", "Spam"};
    // The numbered line gives each file a text of its own, and the final count can then show that
    // none was skipped.
    for (int i = 0; i < 3000; i++) {
        const std::string name = "spam" + std::to_string(i) + ".eml";
        WriteMail(name, std::string(kSpamMail) + "Offer " + std::to_string(i) + "\r\n");
        words.push_back(m_Home.Path(name));
    }
    auto copy = StartServer(words);
    // The first result proves that the copy is up and working through its list; a client started
    // sooner might not find it.
    ASSERT_TRUE(WaitForOutput(*copy, "Result of command to Set Spam "));
    const Run command = RunClient({"get", "ServerMode"});
    EXPECT_EQ(command.exitCode, 0) << command.errors;
    EXPECT_EQ(command.output, ResultLine("Get ServerMode", "true"));

    int exitCode = -1;
    ASSERT_TRUE(copy->WaitForExit(60, &exitCode));
    EXPECT_EQ(exitCode, 0);
    const std::string errors = copy->ErrorOutput();
    // The copy leaves without a countdown, so the client's command had none to abort. Either text
    // here would mean that the command had changed how the copy ends.
    EXPECT_EQ(errors.find(kAbortLine), std::string::npos) << errors;
    EXPECT_EQ(errors.find("quitting in"), std::string::npos) << errors;
    // The interruption cost no value: all 3000 files were trained and saved before the copy ended.
    EXPECT_EQ(RunServerCommand({"count", "Spam"}).output, ResultLine("Count Spam", "3000"));
}

TEST_F(CommandLineEndToEndTest, ACommandAbortsTheCountdownOfARunningServer) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    // The word handed over from a second start begins the countdown there.
    const Run quit = RunServerCommand({"QUIT"});
    // The second start prints its own shutdown line and nothing else, since the countdown runs in
    // the first server.
    EXPECT_EQ(quit.errors, kShutdownLine);
    // By the second line the countdown is surely under way, so the next command interrupts it and
    // does not arrive ahead of it.
    ASSERT_TRUE(WaitForErrorOutput(*server, "ChaffwickServer quitting in 9.\n"));

    EXPECT_EQ(RunClient({"get", "ServerMode"}).exitCode, 0);
    ASSERT_TRUE(WaitForErrorOutput(*server, kAbortLine));
    // Longer than the whole countdown would have lasted.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_TRUE(server->IsRunning());

    ASSERT_TRUE(Send("_QRQ"));
    ASSERT_TRUE(server->WaitForExit(15));
    const std::string errors = server->ErrorOutput();
    EXPECT_NE(errors.find(kAbortLine), std::string::npos);
    // Searched as one unbroken string: the abort line, all ten numbers, then the shutdown. This
    // shows that the aborted countdown printed nothing more and that the new one began again at 10
    // instead of going on from where it stopped.
    EXPECT_NE(errors.find(std::string(kAbortLine) + CountdownLines() + kShutdownLine),
              std::string::npos)
        << errors;
}

TEST_F(CommandLineEndToEndTest, RelativePathNamesHandedToARunningServerAreTheTypists) {
    const std::string mailDirectory = m_Home.Path("mail");
    std::filesystem::create_directory(mailDirectory);
    const std::string spam = WriteMail("mail/spam1.eml", kSpamMail);
    const std::string genuine = WriteMail("mail/genuine1.eml", kGenuineMail);
    const std::string database = mailDirectory + "/words.db";

    // The server's own directory is another one.
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"set", "DatabaseFile", "words.db"},
                                               {"create", "DatabaseFile"},
                                               {"set", "Spam", "spam1.eml"},
                                               {"set", "Evaluate", "./spam1.eml"}}) {
        // An error stream with only the shutdown line shows that the start handed its words over.
        // The replies appear in the running server's output, which is why they are looked for
        // there.
        EXPECT_EQ(RunServerCommand(words, mailDirectory).errors, kShutdownLine);
    }
    // Evaluate is sent last, so once it appears the replies to the earlier commands can be read
    // from the same output. The path is the typist's directory joined to the word as typed, with
    // "./" left in.
    ASSERT_TRUE(WaitForOutput(*server, "Set Evaluate \"" + mailDirectory + "/./spam1.eml\""));
    const std::string output = server->Output();
    EXPECT_NE(output.find(PlainSuccessLine("Set DatabaseFile " + Quoted(database))),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(PlainSuccessLine("Set Spam " + Quoted(spam))), std::string::npos)
        << output;

    // The scripting client takes names from its own directory, too.
    EXPECT_EQ(RunClient({"set", "Genuine", "genuine1.eml"}, mailDirectory).output,
              PlainSuccessLine("Set Genuine " + Quoted(genuine)));
    // Asked from the home, yet it names the file in the mail directory: the server kept the full
    // path and not the bare "words.db".
    EXPECT_EQ(RunClient({"get", "DatabaseFile"}).output,
              ResultLine("Get DatabaseFile", Quoted(database)));
    EXPECT_EQ(RunClient({"count", "Spam"}).output, ResultLine("Count Spam", "1"));
    // With a null buffer of size 0, getxattr returns the attribute's length, or -1 if there is
    // none, so a positive value means that training left a classification on the file.
    EXPECT_GT(getxattr(spam.c_str(), "user.MAIL:classification", nullptr, 0), 0);
    EXPECT_GT(getxattr(genuine.c_str(), "user.MAIL:classification", nullptr, 0), 0);

    ASSERT_TRUE(Send("_QRQ"));
    ASSERT_TRUE(server->WaitForExit(15));
    // Looked for only after the server has exited, when anything it saves on quitting is on disk.
    EXPECT_TRUE(testing_support::FileExists(database));
}

// No window opens on a command line, so Qt's platform, which starting the
// interface loads, stays unloaded; the dynamic loader's log shows it.
TEST_F(CommandLineEndToEndTest, ACommandLineDoesNotStartTheInterface) {
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    Run run;
    {
        // Both variables are inherited by the child, so they are set for this block alone.
        // LD_DEBUG_OUTPUT sends the log to files named "loader" plus the process number, which
        // keeps it out of the error stream.
        const testing_support::ScopedVariable debug("LD_DEBUG", "files");
        const testing_support::ScopedVariable log("LD_DEBUG_OUTPUT", m_Home.Path("loader"));
        run = RunServerCommand({"get", "DatabaseFile"});
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, ResultLine("Get DatabaseFile",
                                     Quoted(m_Home.ConfigDir() + "/Chaffwick/Chaffwick Database")));
    const std::string logs = LoaderLogs(m_Home.Root(), "loader");
    // Without this check the next one would pass on an empty log and prove nothing.
    ASSERT_NE(logs.find("ChaffwickServer"), std::string::npos) << "no loader log";
    // Qt keeps its platform plugins in a directory named "platforms", so a loaded one would leave
    // this part of its path in the log.
    EXPECT_EQ(logs.find("/platforms/"), std::string::npos) << "a platform plugin was loaded";
}
