// Real outbound chains run by chaffwick-maildaemon with both add-ons: Outbox
// hands out the waiting messages of a folder, Quipster signs them with a tag
// and the output of a fake fortune, and the folder sender or a fake sendmail
// delivers them; each queued file is then marked and holds the text as sent.
#include "MailChainSupport.h"

#include <Node.h>
#include <TypeConstants.h>

#include <unistd.h>

using testing_support::ReadWholeFile;

namespace {

// One row of the signing table: what goes into the chain and the exact bytes that must come out. A
// null tag leaves "tag_line" unset, while an empty one sets it to the empty string, so the two
// take different paths through the test.
struct SigningCase {
    const char* name;
    std::string message;
    // The "tag_line" setting; nullptr for none.
    const char* tag;
    // The bytes the fake fortune prints, before Quipster changes the line endings.
    const char* fortune;
    // What the folder sender receives.
    std::string sent;
};

// Failure messages name the case.
void PrintTo(const SigningCase& value, std::ostream* stream) {
    *stream << value.name;
}

// Expected blocks are spelled out with their CR LF and not computed from the input, so the
// conversion is checked against fixed text. The names become parts of test names and must
// therefore be unique and hold only letters, digits or underscores.
const SigningCase kSigningCases[] = {
    {"NoTagLine", kMessage, nullptr, "Two lines\nof wisdom\n",
     kMessage + SignatureBlock("", "Two lines\r\nof wisdom\r\n")},
    {"ThePanelsDefaultTag", kMessage, "Fortune Cookie Says:\n\n", "Two lines\nof wisdom\n",
     kMessage + SignatureBlock("Fortune Cookie Says:\r\n\r\n", "Two lines\r\nof wisdom\r\n")},
    {"ATagOfTheUsers", kMessage, "Quote of the day\n\n", "A fortune\n",
     kMessage + SignatureBlock("Quote of the day\r\n\r\n", "A fortune\r\n")},
    {"AnEmptyTag", kMessage, "", "A fortune\n", kMessage + SignatureBlock("", "A fortune\r\n")},
    // Every LF gets a CR, also one that has a CR before it already.
    {"CRLFInTagAndFortune", kMessage, "Cheers,\r\nAda\n\n", "One\r\nTwo\n",
     kMessage + SignatureBlock("Cheers,\r\r\nAda\r\n\r\n", "One\r\r\nTwo\r\n")},
    {"AFortuneWithoutANewline", kMessage, "Tag\n\n", "Last words",
     kMessage + SignatureBlock("Tag\r\n\r\n", "Last words")},
    {"NoFortuneAtAll", kMessage, "Tag\n\n", "", kMessage + SignatureBlock("Tag\r\n\r\n", "")},
    // The block goes after the last byte, whatever the message ends in.
    {"AMessageWithoutAFinalNewline", "Subject: Short\n\nNo newline", nullptr, "Fortune\n",
     "Subject: Short\n\nNo newline" + SignatureBlock("", "Fortune\r\n")},
};

} // namespace

// Adds the case parameter to the shared fixture, which itself stays free of parameters for the
// TEST_F tests.
class MailSigningTest : public MailEndToEndTest,
                        public ::testing::WithParamInterface<SigningCase> {};

TEST_P(MailSigningTest, TheQueuedMessageIsSentWithTheBlockAndMarkedSent) {
    const SigningCase& signing = GetParam();
    // Replaces the text behind the script that the constructor wrote; AddQuipster still passes the
    // same program path.
    WriteFakeFortune(signing.fortune);
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    const std::string chain = NewOutboundChain("Signed", outbox);
    if (signing.tag != nullptr)
        AddQuipster(chain, {{"tag_line", signing.tag}});
    else
        AddQuipster(chain);
    MustRun({"set-sender", chain, "folder", sentFolder});
    // The default flags 1 mark it as waiting. It names no chain, so the plain send below depends
    // on "Signed" being the first outbound chain made and thus the default.
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", signing.message);

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    EXPECT_EQ(run.errors, "");

    const std::vector<std::string> sent = FilesIn(sentFolder);
    // This must stop the test on failure, since sent[0] is read next. The name comes from the
    // listing, so the test does not depend on how the sender names its files.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ReadWholeFile(sentFolder + "/" + sent[0]), signing.sent);
    // The queued file itself must now hold the signed text too, not only the delivered copy.
    ExpectSent(queued, signing.sent);
    // Also shows that rewriting the queued file left no other visible file beside it.
    EXPECT_EQ(FilesIn(outbox), std::vector<std::string>{"tea.eml"});
    // Without a fortunes file the program runs with no argument.
    EXPECT_EQ(FortuneArguments(), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, MailSigningTest, ::testing::ValuesIn(kSigningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailEndToEndTest, TheFortunesFileReachesTheProgramAsOneUnchangedArgument) {
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    const std::string canary = m_Home.Path("the-shell-ran");
    struct FortuneFileCase {
        std::string setting;
        std::string arguments;
    };
    // If a shell ever read this path, the semicolon, the $( ) or the backticks would create the
    // canary file, and the spaces would split it into several arguments. The expected record is a
    // count of 1 and then the path unchanged.
    const std::string odd = m_Home.Path("My Fortunes; touch " + canary + " $(touch " + canary +
                                        ") `touch " + canary + "` 'q' \"d\" *&|<>");
    const FortuneFileCase cases[] = {
        {"", "0\n"}, // an empty setting is no argument
        {"/usr/share/games/fortunes/fortunes", "1\n/usr/share/games/fortunes/fortunes\n"},
        {odd, "1\n" + odd + "\n"},
    };
    const std::string chain = NewOutboundChain("Signed", outbox);
    AddQuipster(chain);
    MustRun({"set-sender", chain, "folder", sentFolder});
    for (const FortuneFileCase& fortuneFile : cases) {
        SCOPED_TRACE(fortuneFile.setting);
        // Quipster has index 1 because NewOutboundChain put Outbox at 0. The chain is shared by
        // the cases, so each one replaces the setting of the one before.
        MustRun({"set-filter", chain, "1", "fortune_file", fortuneFile.setting});
        // The previous round left this same file marked sent; writing it again with flags 1 makes
        // it wait once more.
        WriteQueuedMessage(outbox, "tea.eml", kMessage);
        EXPECT_EQ(Daemon({"send"}).exitCode, 0);
        EXPECT_EQ(FortuneArguments(), fortuneFile.arguments);
    }
    EXPECT_FALSE(testing_support::FileExists(canary));
    // Three runs sent a file of the same name, so this also checks that a later delivery does not
    // overwrite an earlier one.
    EXPECT_EQ(FilesIn(sentFolder).size(), 3u);
}

TEST_F(MailEndToEndTest, ASendmailGetsDashTDashIAndTheSignedMessage) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain, {{"tag_line", "Fortune Cookie Says:\n\n"}});
    MustRun({"set-sender", chain, "sendmail", WriteFakeSendmail(kSucceed)});
    // Bits beside the waiting bit go once the message is sent.
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage, 5);

    // Names the chain by its ID, where the other tests here leave the choice to the default.
    const Run run = Daemon({"send", chain});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;

    const std::string signedText =
        kMessage + SignatureBlock("Fortune Cookie Says:\r\n\r\n", kFortuneBlock);
    ASSERT_EQ(SendmailCalls(), 1);
    // With -t sendmail takes the recipients from the message's header, and with -i a line holding
    // a single dot does not end the message.
    EXPECT_EQ(SendmailArguments(1), "-t\n-i\n");
    // The program's input and the queued file checked below must be the same bytes.
    EXPECT_EQ(SendmailInput(1), signedText);
    ExpectSent(queued, signedText);
}

TEST_F(MailEndToEndTest, OnlyWaitingMessageFilesAreHandedOut) {
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    NewSigningChain("Signed", outbox, sentFolder);
    // The four files differ only in their flags: 1 has the waiting bit, 4 and 2 lack it, and one
    // file has no attribute.
    const std::string waiting = WriteQueuedMessage(outbox, "waiting.eml", kMessage, 1);
    const std::string noFlags = WriteQueuedMessage(outbox, "no-flags.eml", kMessage, std::nullopt);
    const std::string notWaiting = WriteQueuedMessage(outbox, "draft.eml", kMessage, 4);
    const std::string alreadySent = WriteQueuedMessage(outbox, "sent.eml", kMessage, 2);
    // A folder with the waiting flag is no message.
    const std::string folder = Folder("mail/out/folder.eml");
    // These four bytes are the int32 1 in little-endian order, so only being a folder sets this
    // entry apart from a waiting message.
    BNode(folder.c_str()).WriteAttr("MAIL:flags", B_INT32_TYPE, 0, "\1\0\0\0", 4);

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Entries passed over are not counted as handed out: five lie in the folder, yet the line
    // reads 1 of 1.
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    ExpectSent(waiting, kMessage + SignatureBlock("", kFortuneBlock));
    ExpectWaiting(noFlags, kMessage, std::nullopt, std::nullopt);
    ExpectWaiting(notWaiting, kMessage, 4, std::nullopt);
    // The absent status shows that a message already marked 2 was not marked anew.
    ExpectWaiting(alreadySent, kMessage, 2, std::nullopt);
    EXPECT_EQ(FilesIn(sentFolder).size(), 1u);
}

TEST_F(MailEndToEndTest, TheSystemsOwnFortuneSignsTheMessage) {
    if (access("/bin/fortune", X_OK) != 0 && access("/usr/games/fortune", X_OK) != 0)
        GTEST_SKIP() << "fortune is not installed (scripts/install-dependencies.sh)";
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    const std::string chain = NewOutboundChain("Signed", outbox);
    // AddQuipster would set "fortune_program" to the fake, so the filter is added by hand and that
    // setting left alone.
    const std::string index = MustRun({"add-filter", chain, "Quipster"});
    MustRun({"set-filter", chain, index, "tag_line", "Fortune Cookie Says:\n\n"});
    MustRun({"set-sender", chain, "folder", sentFolder});
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage);

    EXPECT_EQ(Daemon({"send"}).exitCode, 0);
    // The fortune's text is not known beforehand, so an empty one yields just the part that can be
    // predicted.
    const std::string head = kMessage + SignatureBlock("Fortune Cookie Says:\r\n\r\n", "");
    const std::string sent = ReadWholeFile(queued);
    // Must hold before the substr below, which throws when the text is shorter than head.
    ASSERT_TRUE(sent.starts_with(head)) << sent;
    const std::string fortune = sent.substr(head.size());
    EXPECT_TRUE(fortune.ends_with("\r\n")) << fortune;
    // Visits each LF and wants a CR right before it: in "Hi\r\n" the LF is at 3 and the CR at 2.
    // The test for at > 0 keeps a leading LF from reading before the string.
    for (size_t at = fortune.find('\n'); at != std::string::npos; at = fortune.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && fortune[at - 1] == '\r') << fortune;
    // The text was read from this very file, so what this call adds is the check of the flags and
    // the status.
    ExpectSent(queued, sent);
}
