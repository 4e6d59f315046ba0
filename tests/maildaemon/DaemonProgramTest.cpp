// chaffwick-maildaemon run as a user runs it, in the test's own home: the
// commands that edit the chains, queue and send with the test add-ons, the
// exit statuses and the texts of its failures.
#include "AttributeReading.h"
#include "MailDaemonTestSupport.h"

#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

using testing_support::FileExists;
using testing_support::Int32Attribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Each command is a process of its own, so what one run leaves for the next is only what it stored
// in the test's home. The tests therefore build chains with the program's own commands and then
// check its output, its exit status and the files.
class DaemonProgramTest : public testing::Test {
protected:
    Outcome Daemon(const std::vector<std::string>& words) {
        std::vector<std::string> command{CHAFFWICK_MAILDAEMON_PATH};
        command.insert(command.end(), words.begin(), words.end());
        // The exit code starts at -1, which none of the tests expects, and the two output streams
        // are kept apart so that a test can require one of them to be empty.
        Outcome run;
        run.exitCode = RunToEnd(command, m_Home.Root(), 60, &run.output, &run.errors);
        return run;
    }

    // Runs words, which must succeed, and gives the output's first line.
    std::string MustRun(const std::vector<std::string>& words) {
        const Outcome run = Daemon(words);
        EXPECT_EQ(run.exitCode, 0) << words[0] << ": " << run.errors;
        // The first line is what the adding commands answer with: new-chain prints the chain's ID
        // and add-filter the filter's index, so "1\n" becomes "1". Without a newline, find gives
        // npos and the whole output is returned.
        return run.output.substr(0, run.output.find('\n'));
    }

    std::string Folder(const std::string& name) {
        const std::string path = m_Home.Path(name);
        std::filesystem::create_directories(path);
        return path;
    }

    std::string ChainFile() const { return m_Home.ConfigDir() + "/chaffwick-maildaemon/chains"; }

    std::string Message(const std::string& name, const std::string& text) {
        const std::string path = m_Home.Path(name);
        WriteWholeFile(path, text);
        return path;
    }

    // An outbound chain whose producer hands out files, then appends "+sig"
    // and sends into the folder "sent".
    std::string SigningChain(const std::vector<std::string>& files) {
        // The ID printed here addresses every later command. A filter must be added before it can
        // be set, because set-filter finds it by its index: 0 is the producer and 1 the
        // AppendFilter.
        const std::string chain = MustRun({"new-chain", "Signing"});
        EXPECT_EQ(MustRun({"add-filter", chain, TestAddOn("ListProducer")}), "0");
        MustRun({"set-filter", chain, "0", "record", Callbacks()});
        MustRun({"set-filter", chain, "0", "files", Lines(files)});
        EXPECT_EQ(MustRun({"add-filter", chain, TestAddOn("AppendFilter")}), "1");
        MustRun({"set-filter", chain, "1", "text", "+sig"});
        // Sending into a folder lets a test read the messages that went out without any mail
        // program.
        MustRun({"set-sender", chain, "folder", m_Sent});
        return chain;
    }

    std::string Callbacks() const { return m_Home.Path("callbacks"); }

    // Must stay declared before m_Sent: members are initialised in the order of declaration, and
    // Folder() already uses m_Home to make the "sent" folder.
    testing_support::TemporaryHome m_Home;
    std::string m_Sent = Folder("sent");
};

TEST_F(DaemonProgramTest, HelpShowsTheUsageOnStandardOutput) {
    for (const char* word : {"--help", "-h"}) {
        const Outcome run = Daemon({word});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.rfind("Usage: chaffwick-maildaemon COMMAND", 0), 0u) << run.output;
        for (const char* command : {"chains", "new-chain NAME [--inbound]", "send [CHAIN]",
                                    "queue [--chain CHAIN] FILE...", "configure CHAIN INDEX"})
            EXPECT_NE(run.output.find(command), std::string::npos) << command;
        EXPECT_EQ(run.errors, "");
    }
}

TEST_F(DaemonProgramTest, BadUsageIsALineOnStandardErrorWithAHintAndStatusTwo) {
    // Chain 1 has to exist so that words such as {"set-timeout", "1", "0"} can fail only for their
    // bad usage, and so that there is a chain file to compare afterwards.
    MustRun({"new-chain", "Out"});
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "no command given"},
        {{"post"}, "unknown command 'post'"},
        {{"send", "1", "2"}, "too many arguments to send"},
        {{"send", "one"}, "'one' is not a chain ID"},
        {{"remove-filter", "1", "-1"}, "'-1' is not a filter index"},
        {{"set-timeout", "1", "0"}, "'0' is not a number of seconds (1 or more)"},
        {{"set-sender", "1", "pigeon"}, "unknown sender 'pigeon' (sendmail or folder)"},
        {{"set-sender", "1", "folder"}, "set-sender CHAIN folder takes a FOLDER"},
        {{"new-chain", "--inbound"}, "new-chain takes one name (and --inbound)"},
        {{"queue", "--chain", "1"}, "queue needs a FILE"},
    };
    const std::string before = ReadWholeFile(ChainFile());
    for (const auto& [words, error] : cases) {
        // The first case has no words, and words[0] of an empty vector is undefined.
        SCOPED_TRACE(words.empty() ? "(nothing)" : words[0]);
        const Outcome run = Daemon(words);
        // Status 2 is kept for words that make no valid command. A valid command that cannot be
        // carried out gives 3, and a run in which a message was not sent gives 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors, "chaffwick-maildaemon: " + error +
                                  "\nTry 'chaffwick-maildaemon --help' for more information.\n");
        EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(ReadWholeFile(ChainFile()), before);
}

TEST_F(DaemonProgramTest, TheChainCommandsEditWhatChainsShows) {
    const std::string addOns = Folder("addons");
    // The copy has a name that exists only in this folder, so finding "Signer" proves that the
    // search path was used.
    std::filesystem::copy_file(TestAddOn("AppendFilter"), addOns + "/Signer.so");
    // The search path is a list separated by colons. Its first folder does not exist and must be
    // passed over rather than end the search.
    testing_support::ScopedVariable search("CHAFFWICK_MAIL_FILTERS", "/nowhere:" + addOns);

    EXPECT_EQ(MustRun({"new-chain", "Incoming", "--inbound"}), "1");
    EXPECT_EQ(MustRun({"new-chain", "Mail out"}), "2");
    EXPECT_EQ(MustRun({"new-chain", "Second"}), "3");
    MustRun({"set-meta", "2", "path", "/home/me/mail/out"});
    // Setting a key again replaces its value, so the listing below shows only the path ending in
    // "queue".
    MustRun({"set-meta", "2", "path", "/home/me/mail/queue"});
    EXPECT_EQ(MustRun({"add-filter", "2", "Signer"}), "0");
    EXPECT_EQ(MustRun({"add-filter", "2", TestAddOn("ListProducer")}), "1");
    // A name with or without ".so" finds the same file, so filters 0 and 2 are both listed as
    // Signer.so.
    EXPECT_EQ(MustRun({"add-filter", "2", "Signer.so"}), "2");
    MustRun({"set-filter", "2", "0", "tag_line", "Said:\n\n"});
    MustRun({"set-filter", "2", "0", "fortune_file", "/a file; with $shell `chars`"});
    MustRun({"set-filter", "2", "2", "gone", "soon"});
    MustRun({"unset-filter", "2", "2", "gone"});
    // The listing must keep each setting on one line: a newline shows as \n, a tab as \t, a
    // backslash is doubled and the control byte 1 shows as \x01. The dollar sign and backquotes
    // set above stay as they are.
    MustRun({"set-filter", "2", "2", "odd", "a\\b\tc\x01"});
    // Removing the producer at index 1 moves the filter behind it from 2 to 1, which is why "odd"
    // is listed under filter 1. Commands that address filter 2 have to come before this.
    MustRun({"remove-filter", "2", "1"});
    MustRun({"set-sender", "2", "sendmail", "/usr/bin/msmtp"});
    MustRun({"set-timeout", "2", "30"});
    // The folder is stored in its short form: "/x/../sent/" becomes "/sent", although there is no
    // folder "x".
    MustRun({"set-sender", "3", "folder", m_Home.Root() + "/x/../sent/"});
    MustRun({"set-default", "3"});

    // The whole text is compared, so order and indentation count too. Chain 1 was never given a
    // sender and shows the defaults, /usr/sbin/sendmail and 120 seconds; a folder sender is listed
    // without a time-out.
    EXPECT_EQ(Daemon({"chains"}).output,
              "Chain 1: Incoming, inbound\n"
              "  meta data:\n"
              "  sender: sendmail /usr/sbin/sendmail, time-out 120 seconds\n"
              "Chain 2: Mail out, outbound\n"
              "  meta data:\n"
              "    path: /home/me/mail/queue\n"
              "  sender: sendmail /usr/bin/msmtp, time-out 30 seconds\n"
              "  filter 0: " +
                  addOns +
                  "/Signer.so\n"
                  "    tag_line: Said:\\n\\n\n"
                  "    fortune_file: /a file; with $shell `chars`\n"
                  "  filter 1: " +
                  addOns +
                  "/Signer.so\n"
                  "    odd: a\\\\b\\tc\\x01\n"
                  "Chain 3: Second, outbound (default outbound)\n"
                  "  meta data:\n"
                  "  sender: folder " +
                  m_Home.Root() + "/sent\n");

    MustRun({"remove-chain", "2"});
    EXPECT_EQ(Daemon({"chains"}).output.find("Chain 2"), std::string::npos);
}

TEST_F(DaemonProgramTest, ACommandThatCannotBeCarriedOutExitsWithThree) {
    // The set-up gives each case below one thing to fail on: chain 1 is inbound and has no
    // filters, while chain 2 is outbound with a single filter, index 0, and no "path".
    MustRun({"new-chain", "In", "--inbound"});
    MustRun({"new-chain", "Out"});
    MustRun({"add-filter", "2", TestAddOn("AppendFilter")});
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"remove-chain", "9"}, "no chain 9"},
        {{"set-default", "1"}, "chain 1 is not an outbound chain"},
        {{"send", "1"}, "chain 1 is not an outbound chain"},
        {{"remove-filter", "2", "1"}, "chain 2 has no filter 1"},
        {{"set-filter", "1", "0", "k", "v"}, "chain 1 has no filter 0"},
        {{"add-filter", "2", "NoSuchAddOn"}, "no add-on 'NoSuchAddOn.so' in "},
        {{"add-filter", "2", "./missing.so"}, "no add-on file '"},
        {{"queue", "--chain", "2", "/etc/hostname"}, "chain 2 has no \"path\" in its meta data"},
        {{"configure", "2", "5"}, "chain 2 has no filter 5"},
    };
    const std::string before = ReadWholeFile(ChainFile());
    for (const auto& [words, error] : cases) {
        SCOPED_TRACE(words[0]);
        const Outcome run = Daemon(words);
        EXPECT_EQ(run.exitCode, 3);
        // Only the start is compared, because some messages go on with folders or paths that the
        // table leaves out.
        EXPECT_EQ(run.errors.rfind("chaffwick-maildaemon: " + error, 0), 0u) << run.errors;
    }
    EXPECT_EQ(ReadWholeFile(ChainFile()), before);
}

TEST_F(DaemonProgramTest, ADamagedChainFileIsReportedAndLeftAsItIs) {
    std::filesystem::create_directories(m_Home.ConfigDir() + "/chaffwick-maildaemon");
    // The text has 19 characters, so a length of 20 takes in the closing zero byte as well: the
    // damaged file holds binary data, which a plain C string would cut short.
    const std::string damaged = std::string("\x7f\x01 not a chain file", 20);
    WriteWholeFile(ChainFile(), damaged);
    // Both reading and changing commands are tried. new-chain matters most, since storing a new
    // list over a file it could not read would lose the user's chains.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"chains"}, {"new-chain", "X"}, {"send"}, {"queue", "/etc/hostname"}}) {
        SCOPED_TRACE(words[0]);
        const Outcome run = Daemon(words);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(
            run.errors.rfind("chaffwick-maildaemon: Damaged chain file '" + ChainFile() + "': ", 0),
            0u)
            << run.errors;
    }
    EXPECT_EQ(ReadWholeFile(ChainFile()), damaged);
}

TEST_F(DaemonProgramTest, SendRunsTheDefaultChainAndReportsEachMessage) {
    const std::string first = Message("first", "One\r\n");
    const std::string second = Message("second", "Two!\r\n");
    // The first outbound chain serves as the default without set-default, so "send" below needs no
    // chain ID.
    SigningChain({first, second});

    const Outcome run = Daemon({"send"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Progress counts the sizes as handed out, before the filter adds to them: "One\r\n" is 5
    // bytes and "Two!\r\n" 6, giving 5/11 and then 11/11. With "+sig" counted the total would be
    // 19.
    EXPECT_EQ(run.output, "1/2 messages, 5/11 bytes\n2/2 messages, 11/11 bytes\n"
                          "Sent 2 of 2 messages.\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(FilesIn(m_Sent), (std::vector<std::string>{"0000000001.eml", "0000000002.eml"}));
    EXPECT_EQ(ReadWholeFile(m_Sent + "/0000000001.eml"), "One\r\n+sig");
    EXPECT_EQ(ReadWholeFile(m_Sent + "/0000000002.eml"), "Two!\r\n+sig");
    // After sending, the queued file holds the text as sent, including what the filter added.
    EXPECT_EQ(ReadWholeFile(first), "One\r\n+sig");
    EXPECT_EQ(ReadWholeFile(Callbacks()), first + " 1\n" + second + " 1\n");
}

TEST_F(DaemonProgramTest, AProducerThatAnnouncesNothingGetsNoProgressLines) {
    const std::string chain = SigningChain({Message("only", "Only\r\n")});
    // With nothing announced there is no total to measure progress against, but the closing line
    // still counts the messages handed out.
    MustRun({"set-filter", chain, "0", "quiet", "yes"});

    const Outcome run = Daemon({"send", chain});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "Sent 1 of 1 messages.\n");
}

TEST_F(DaemonProgramTest, AChainThatCannotBeBuiltWhollySendsNothing) {
    const std::string textFile = m_Home.Path("Text.so");
    WriteWholeFile(textFile, "not a library\n");
    const std::string message = Message("waiting", "Waiting\r\n");
    const std::string chain = SigningChain({message});
    // add-filter accepts these files although none can be used; that shows only when send builds
    // the chain. They become filters 2, 3 and 4 behind the producer and the AppendFilter.
    MustRun({"add-filter", chain, textFile});
    MustRun({"add-filter", chain, TestAddOn("NoEntryPoints")});
    MustRun({"set-filter", chain, "3", "why", "never"});
    MustRun({"add-filter", chain, TestAddOn("NotReadyFilter")});
    MustRun({"set-filter", chain, "4", "why", "the test says so"});

    const Outcome run = Daemon({"send", chain});

    EXPECT_EQ(run.exitCode, 3);
    const std::string prefix = "chaffwick-maildaemon: filter '";
    // All three failures must appear in one run, so building goes on after the first bad filter.
    // The text after "cannot load: " comes from the system's loader and is not compared.
    EXPECT_NE(run.errors.find(prefix + textFile + "' cannot be used: cannot load: "),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(prefix + TestAddOn("NoEntryPoints") +
                              "' cannot be used: has no entry point instantiate_mailfilter\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(prefix + TestAddOn("NotReadyFilter") +
                              "' cannot be used: not ready: the test says so\n"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(FilesIn(m_Sent).empty());
    // Nothing may have started: the message keeps its text, and the callback record was not even
    // created. Sending through the usable filters alone would let mail out without the work of the
    // others.
    EXPECT_EQ(ReadWholeFile(message), "Waiting\r\n");
    EXPECT_FALSE(FileExists(Callbacks()));
}

TEST_F(DaemonProgramTest, AMessageThatSendmailRefusesIsReportedAndStaysAsItWas) {
    const std::string message = Message("refused", "Refused\r\n");
    const std::string chain = SigningChain({message});
    const std::string sendmail = m_Home.Path("sendmail");
    // An empty body selects a program that is never written, so one case fails on its exit status
    // and the other on starting. The script reads all its input before it exits, so that the
    // status is what fails and not the writing to it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"cat > /dev/null; echo 'no relay' >&2; exit 75", sendmail + " exited with status 75"},
        {"", "cannot start " + m_Home.Path("no-sendmail") + ": No such file or directory"},
    };
    for (const auto& [body, reason] : cases) {
        SCOPED_TRACE(reason);
        const std::string program = body.empty() ? m_Home.Path("no-sendmail") : sendmail;
        if (!body.empty())
            WriteScript(sendmail, body);
        MustRun({"set-sender", chain, "sendmail", program});

        const Outcome run = Daemon({"send"});

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("chaffwick-maildaemon: message '" + message +
                                  "' was not sent: " + reason + "\n"),
                  std::string::npos)
            << run.errors;
        // Progress lines may come first, so the comparison starts at the last "Sent".
        EXPECT_EQ(run.output.substr(run.output.rfind("Sent")), "Sent 0 of 1 messages.\n");
        // The file must not keep "+sig" after a failure, or the next attempt would add it a second
        // time. The second case sends the same file again and relies on this.
        EXPECT_EQ(ReadWholeFile(message), "Refused\r\n");
    }
}

TEST_F(DaemonProgramTest, AHangingSendmailIsStoppedAtTheTimeOut) {
    const std::string message = Message("slow", "Slow\r\n");
    const std::string chain = SigningChain({message});
    const std::string sendmail = m_Home.Path("sendmail");
    // The script sleeps far longer than the time-out of one second set below, so the run can end
    // in time only if the daemon gives up on it.
    WriteScript(sendmail, "sleep 60");
    MustRun({"set-sender", chain, "sendmail", sendmail});
    MustRun({"set-timeout", chain, "1"});

    const Outcome run = Daemon({"send"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("was not sent: " + sendmail + " did not finish within 1 seconds"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadWholeFile(message), "Slow\r\n");
}

TEST_F(DaemonProgramTest, QueueCopiesEachFileIntoTheChainsFolder) {
    // Both chains share one folder, so names must be kept apart between chains and not only within
    // one command.
    const std::string outbox = Folder("outbox");
    MustRun({"new-chain", "Default"});
    MustRun({"new-chain", "Other"});
    for (const char* chain : {"1", "2"})
        MustRun({"set-meta", chain, "path", outbox});
    const std::string letter = Message("letter.eml", "Subject: hi\r\n\r\nHi\r\n");

    // The same file given twice must give two copies: the first keeps the name letter.eml, the
    // second becomes letter-1.eml, and the run for chain 2 goes on with letter-2.eml.
    const Outcome first = Daemon({"queue", letter, letter});
    const Outcome other = Daemon({"queue", "--chain", "2", letter});

    EXPECT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.output, outbox + "/letter.eml\n" + outbox + "/letter-1.eml\n");
    EXPECT_EQ(other.exitCode, 0) << other.errors;
    EXPECT_EQ(other.output, outbox + "/letter-2.eml\n");
    for (const char* name : {"letter.eml", "letter-1.eml", "letter-2.eml"}) {
        EXPECT_EQ(ReadWholeFile(outbox + "/" + name), "Subject: hi\r\n\r\nHi\r\n");
        EXPECT_EQ(Int32Attribute(outbox + "/" + name, "MAIL:flags"), 1);
    }
    // The chain is written to the file only when --chain names one; a message for the default
    // chain has no such attribute.
    EXPECT_EQ(Int32Attribute(outbox + "/letter.eml", "MAIL:chain"), std::nullopt);
    EXPECT_EQ(Int32Attribute(outbox + "/letter-2.eml", "MAIL:chain"), 2);

    // A file that cannot be read does not stop those after it: the second is still queued as
    // letter-3.eml, and the exit status of 3 tells of the failure.
    const Outcome missing = Daemon({"queue", m_Home.Path("nothing.eml"), letter});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.output, outbox + "/letter-3.eml\n");
    EXPECT_EQ(missing.errors, "chaffwick-maildaemon: cannot read '" + m_Home.Path("nothing.eml") +
                                  "': No such file or directory\n");
}

TEST_F(DaemonProgramTest, ConfigureReportsWhatKeepsItFromShowingThePanel) {
    MustRun({"new-chain", "Out"});
    MustRun({"add-filter", "1", TestAddOn("NoEntryPoints")});
    // Both variables are removed so that a desktop session on the machine running the test cannot
    // provide a display.
    testing_support::ScopedVariable display("DISPLAY", std::nullopt);
    testing_support::ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
    // Without a platform the command stops at the missing display. Qt's "offscreen" platform needs
    // none, so the second case gets as far as the add-on and fails there.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {std::nullopt, "no display to show the panel on (DISPLAY is not set)"},
        {"offscreen", "filter '" + TestAddOn("NoEntryPoints") +
                          "' has no panel: has no entry point instantiate_config_panel"},
    };
    for (const auto& [platform, error] : cases) {
        SCOPED_TRACE(error);
        // Declared inside the loop so that the setting of one case does not last into the next.
        testing_support::ScopedVariable qt("QT_QPA_PLATFORM", platform);
        const Outcome run = Daemon({"configure", "1", "0"});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.errors, "chaffwick-maildaemon: " + error + "\n");
    }
}

} // namespace
