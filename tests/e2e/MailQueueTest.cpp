// How queued messages find their chain: the queue command, the MAIL:chain
// rule that splits one folder between chains, and what a run shows of its
// progress.
#include "AttributeReading.h"
#include "MailChainSupport.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::Int32Attribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Each subject gives a different text, so a test can tell by content alone which message ended up
// in a sent folder.
std::string MessageAbout(const std::string& subject) {
    return "From: ada@example.org\nTo: bob@example.net\nSubject: " + subject + "\n\nText.\n";
}

// The expected form of a message after signing: its own bytes unchanged, with the signature block
// directly behind them.
std::string Signed(const std::string& text) {
    return text + SignatureBlock("", kFortuneBlock);
}

} // namespace

// Two chains share one outbox but write to separate sent folders, so the folder a text lands in
// proves which chain sent it. Members are initialised in the order they are declared, so the
// folders must stay above the chains built from them.
class MailQueueTest : public MailEndToEndTest {
protected:
    // The texts of the files in folder, in sorted order.
    std::vector<std::string> TextsIn(const std::string& folder) {
        std::vector<std::string> texts;
        for (const std::string& name : FilesIn(folder))
            texts.push_back(ReadWholeFile(folder + "/" + name));
        // Sorts by content, not by file name, so expected lists must be written in text order and
        // the names given to sent files don't matter.
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    const std::string m_Outbox = Folder("mail/out");
    const std::string m_SentByFirst = Folder("sent/first");
    const std::string m_SentBySecond = Folder("sent/second");
    // The first outbound chain is the default one.
    const std::string m_First = NewSigningChain("First", m_Outbox, m_SentByFirst);
    // Created after First, so it is not the default and gets only messages that name it. The id is
    // kept as text for command lines; tests turn it into a number to compare it with the
    // attribute.
    const std::string m_Second = NewSigningChain("Second", m_Outbox, m_SentBySecond);
};

TEST_F(MailQueueTest, ChainsSharingAFolderSendOnlyTheirOwnMessages) {
    const int first = std::stoi(m_First);
    const int second = std::stoi(m_Second);
    // Written without a chain id, unlike the three below, so it falls to whichever chain is the
    // default.
    const std::string noChain =
        WriteQueuedMessage(m_Outbox, "no-chain.eml", MessageAbout("no chain"));
    const std::string forFirst =
        WriteQueuedMessage(m_Outbox, "first.eml", MessageAbout("first"), 1, first);
    const std::string forSecond =
        WriteQueuedMessage(m_Outbox, "second.eml", MessageAbout("second"), 1, second);
    // The sum differs from both ids as long as they are positive: ids 1 and 2, for example, give
    // 10.
    const std::string forNobody =
        WriteQueuedMessage(m_Outbox, "nobody.eml", MessageAbout("nobody"), 1, first + second + 7);

    // The chain that is not the default goes first, while the messages of the others still lie in
    // the folder, so taking a wrong one would show in the count and in the checks below.
    Run run = Daemon({"send", m_Second});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Only the end is compared, because progress lines come before the summary when messages have
    // content.
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    EXPECT_EQ(TextsIn(m_SentBySecond), std::vector<std::string>{Signed(MessageAbout("second"))});
    ExpectSent(forSecond, Signed(MessageAbout("second")));
    ExpectWaiting(noChain, MessageAbout("no chain"), 1, std::nullopt);
    ExpectWaiting(forFirst, MessageAbout("first"), 1, std::nullopt);

    run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(2, 2))) << run.output;
    // "first" sorts before "no chain", whichever was sent first. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(TextsIn(m_SentByFirst), (std::vector<std::string>{Signed(MessageAbout("first")),
                                                                Signed(MessageAbout("no chain"))}));
    ExpectSent(noChain, Signed(MessageAbout("no chain")));
    ExpectSent(forFirst, Signed(MessageAbout("first")));

    // A message for a chain that does not exist waits for it, untouched.
    ExpectWaiting(forNobody, MessageAbout("nobody"), 1, std::nullopt);
    // Still one file: the second run did not send the other chain's message again.
    EXPECT_EQ(FilesIn(m_SentBySecond).size(), 1u);
}

TEST_F(MailQueueTest, AMessageWithoutAChainGoesWithTheDefaultChainAsItIsNow) {
    // The default changes before the message is written, and the message names no chain, so only
    // the current default can decide who sends it.
    MustRun({"set-default", m_Second});
    const std::string later = WriteQueuedMessage(m_Outbox, "later.eml", MessageAbout("later"));

    Run run = Daemon({"send", m_First});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The whole output is compared: with nothing to send there is a summary but no progress line.
    EXPECT_EQ(run.output, SentLine(0, 0));
    ExpectWaiting(later, MessageAbout("later"), 1, std::nullopt);

    run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    EXPECT_EQ(TextsIn(m_SentBySecond), std::vector<std::string>{Signed(MessageAbout("later"))});
    EXPECT_TRUE(FilesIn(m_SentByFirst).empty());
}

TEST_F(MailQueueTest, QueuedCopiesWaitForTheirChainAndAreSent) {
    // The draft lies outside the outbox, so the checks can tell the original from its queued
    // copies.
    const std::string draft = Folder("drafts") + "/note.eml";
    WriteWholeFile(draft, MessageAbout("note"));

    // A name already taken gets a number before the extension.
    Run run = Daemon({"queue", draft});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, m_Outbox + "/note.eml\n");
    // The same file given twice makes two copies. note.eml is already taken by the first command,
    // so they become note-1.eml and note-2.eml, printed one path per line.
    run = Daemon({"queue", "--chain", m_Second, draft, draft});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, m_Outbox + "/note-1.eml\n" + m_Outbox + "/note-2.eml\n");

    for (const char* name : {"note.eml", "note-1.eml", "note-2.eml"}) {
        const std::string queued = m_Outbox + "/" + name;
        ExpectWaiting(queued, MessageAbout("note"), 1, std::nullopt);
        struct stat info;
        // Must stop the test on failure, since info would otherwise be read without having been
        // filled in.
        ASSERT_EQ(stat(queued.c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // Only a chain that is not the default is written down.
    EXPECT_EQ(Int32Attribute(m_Outbox + "/note.eml", "MAIL:chain"), std::nullopt);
    EXPECT_EQ(Int32Attribute(m_Outbox + "/note-1.eml", "MAIL:chain"), std::stoi(m_Second));
    // Queueing marks the copies only: the draft keeps its text and has no value where the copies
    // have 1.
    ExpectWaiting(draft, MessageAbout("note"), std::nullopt, std::nullopt);

    EXPECT_EQ(Daemon({"send"}).exitCode, 0);
    EXPECT_EQ(Daemon({"send", m_Second}).exitCode, 0);
    EXPECT_EQ(TextsIn(m_SentByFirst), std::vector<std::string>{Signed(MessageAbout("note"))});
    // Both copies carry the same text, so two equal entries are expected.
    EXPECT_EQ(TextsIn(m_SentBySecond), std::vector<std::string>(2, Signed(MessageAbout("note"))));
    ExpectSent(m_Outbox + "/note-2.eml", Signed(MessageAbout("note")));
}

TEST_F(MailQueueTest, EmptyMessagesShowNoProgressOthersALinePerMessage) {
    for (const char* name : {"empty-1.eml", "empty-2.eml"})
        WriteQueuedMessage(m_Outbox, name, "");
    Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // An exact comparison, so a progress line for these zero-byte messages would fail it.
    EXPECT_EQ(run.output, SentLine(2, 2));
    // They are sent all the same, the signature alone.
    EXPECT_EQ(TextsIn(m_SentByFirst), std::vector<std::string>(2, Signed("")));
    ExpectSent(m_Outbox + "/empty-1.eml", Signed(""));

    // Two messages of one size: the lines are known whatever their order.
    const std::string text = MessageAbout("same size");
    for (const char* name : {"full-1.eml", "full-2.eml"})
        WriteQueuedMessage(m_Outbox, name, text);
    // The empty messages sent above must not be counted again, or the totals below would show four
    // messages instead of two.
    run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Progress counts the bytes of the queued text, without the signature. This text has 68 bytes,
    // so the lines read 68/136 and then 136/136.
    const std::string size = std::to_string(text.size());
    const std::string total = std::to_string(2 * text.size());
    EXPECT_EQ(run.output, "1/2 messages, " + size + "/" + total + " bytes\n" + "2/2 messages, " +
                              total + "/" + total + " bytes\n" + SentLine(2, 2));
}

TEST_F(MailQueueTest, OnATerminalTheProgressIsABarRedrawnInPlace) {
    // script(1) gives the daemon a terminal and copies what it shows.
    constexpr const char* kScript = "/usr/bin/script";
    if (access(kScript, X_OK) != 0)
        GTEST_SKIP() << kScript << " is not installed";
    const std::string text = MessageAbout("same size");
    for (const char* name : {"full-1.eml", "full-2.eml"})
        WriteQueuedMessage(m_Outbox, name, text);
    std::string output;
    // The --return option passes on the daemon's exit code, and --quiet leaves out the start and
    // end notes of script itself. The single quotes keep a path with spaces whole in the shell
    // that runs the command.
    const int exitCode =
        RunToEnd({kScript, "--quiet", "--return", "--command",
                  std::string("'") + CHAFFWICK_MAILDAEMON_PATH + "' send", "/dev/null"},
                 m_Home.Root(), 60, &output);
    EXPECT_EQ(exitCode, 0) << output;
    const std::string size = std::to_string(text.size());
    const std::string total = std::to_string(2 * text.size());
    // The bar is 30 characters wide; 68 of 136 bytes fill 15 of them.
    const std::string half = std::string(15, '#') + std::string(15, ' ');
    // The carriage return moves the cursor back to the start of the line, so each bar overwrites
    // the one before. The text is searched for, not compared whole, so other redraws may surround
    // it.
    EXPECT_NE(output.find("\r[" + half + "] 1/2 messages, " + size + "/" + total + " bytes"),
              std::string::npos)
        << output;
    // The terminal shows each newline as CR LF.
    EXPECT_TRUE(output.ends_with("\r[" + std::string(30, '#') + "] 2/2 messages, " + total + "/" +
                                 total + " bytes\r\nSent 2 of 2 messages.\r\n"))
        << output;
    EXPECT_EQ(TextsIn(m_SentByFirst), std::vector<std::string>(2, Signed(text)));
}
