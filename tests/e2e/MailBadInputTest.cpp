// Bad input never crashes the daemon or loses a message: a damaged chain
// file, add-ons that cannot be used, a producer whose folder is missing, and
// a source folder or message file taken away in the middle of a run.
#include "AttributeReading.h"
#include "MailChainSupport.h"

#include <filesystem>

using testing_support::FileExists;
using testing_support::Int32Attribute;
using testing_support::RawAttribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// An exit code of the daemon's own, not a signal's.
bool IsOwnExitCode(int exitCode) {
    return exitCode >= 0 && exitCode <= 3;
}

} // namespace

class MailBadInputTest : public MailEndToEndTest {
protected:
    std::string ChainFile() const { return m_Home.ConfigDir() + "/chaffwick-maildaemon/chains"; }

    // The daemon's run must be refused before any message is touched.
    void ExpectRefused(const Run& run) {
        EXPECT_EQ(run.exitCode, 3) << run.output << run.errors;
        EXPECT_NE(run.errors, "");
        EXPECT_TRUE(FilesIn(m_Sent).empty());
        ExpectWaiting(m_Queued, kMessage, 1, std::nullopt);
    }

    const std::string m_Outbox = Folder("mail/out");
    const std::string m_Sent = Folder("sent");
    const std::string m_Chain = NewSigningChain("Signed", m_Outbox, m_Sent);
    const std::string m_Queued = WriteQueuedMessage(m_Outbox, "tea.eml", kMessage);
};

TEST_F(MailBadInputTest, ADamagedChainFileIsRefusedAndLeftAsItIs) {
    const std::string good = ReadWholeFile(ChainFile());
    ASSERT_GT(good.size(), 16u);
    std::string noise;
    for (unsigned i = 0, value = 12345; i < 600; i++, value = value * 1103515245 + 12345)
        noise += char(value >> 16);
    const std::pair<const char*, std::string> damages[] = {
        {"cut to half", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"four bytes", good.substr(0, 4)},
        {"text", "not a chain file\n"},
        {"noise", noise},
    };
    for (const auto& [what, content] : damages) {
        SCOPED_TRACE(what);
        WriteWholeFile(ChainFile(), content);
        ExpectRefused(Daemon({"send"}));
        ExpectRefused(Daemon({"send", m_Chain}));
        EXPECT_EQ(Daemon({"chains"}).exitCode, 3);
        // A change to a file that cannot be read would lose the chains in it.
        EXPECT_EQ(Daemon({"set-meta", m_Chain, "path", "/elsewhere"}).exitCode, 3);
        EXPECT_EQ(ReadWholeFile(ChainFile()), content);
    }
    // A folder in the file's place.
    std::filesystem::remove(ChainFile());
    std::filesystem::create_directory(ChainFile());
    ExpectRefused(Daemon({"send"}));
}

TEST_F(MailBadInputTest, AChainFileWithAChangedByteNeverCrashesTheDaemonOrLosesTheMessage) {
    const std::string good = ReadWholeFile(ChainFile());
    for (size_t position = 0; position < good.size(); position += good.size() / 24 + 1) {
        SCOPED_TRACE(position);
        std::string changed = good;
        changed[position] = char(changed[position] ^ 0x5a);
        WriteWholeFile(ChainFile(), changed);
        WriteQueuedMessage(m_Outbox, "tea.eml", kMessage);
        const Run run = Daemon({"send"});
        EXPECT_TRUE(IsOwnExitCode(run.exitCode)) << run.exitCode << run.errors;
        // Sent through whatever chain the changed file still makes (a changed
        // name can drop a setting or a filter), or still waiting as it was.
        const std::string text = ReadWholeFile(m_Queued);
        if (Int32Attribute(m_Queued, "MAIL:flags") == 2)
            EXPECT_TRUE(text.starts_with(kMessage)) << text;
        else
            ExpectWaiting(m_Queued, kMessage, 1, RawAttribute(m_Queued, "MAIL:status"));
    }
}

namespace {

struct BadAddOn {
    const char* name;
    // The filter whose add-on file is spoilt: 0 the producer, 1 Quipster.
    int index;
    // What the add-on's file becomes: this text, or a copy of the file
    // library; neither: it is removed.
    const char* text;
    const char* library;
};

// Failure messages name the case.
void PrintTo(const BadAddOn& value, std::ostream* stream) {
    *stream << value.name;
}

const BadAddOn kBadAddOns[] = {
    {"AProducerThatIsText", 0, "not a library\n", nullptr},
    {"AFilterThatIsText", 1, "not a library\n", nullptr},
    {"AnEmptyFile", 1, "", nullptr},
    {"AFilterThatIsGone", 1, nullptr, nullptr},
    {"ALibraryWithoutTheEntryPoints", 1, nullptr, CHAFFWICK_NO_ENTRY_POINTS_PATH},
};

} // namespace

class MailBadAddOnTest : public MailEndToEndTest, public ::testing::WithParamInterface<BadAddOn> {};

TEST_P(MailBadAddOnTest, TheChainDoesNotRunAndTheMessageStillWaits) {
    const BadAddOn& bad = GetParam();
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    // The chain is made on copies of the real add-ons, which are then spoilt.
    const std::string addOns = Folder("add-ons");
    const std::string paths[] = {addOns + "/Outbox.so", addOns + "/Quipster.so"};
    std::filesystem::copy_file(CHAFFWICK_MAIL_FILTER_DIRECTORY "/Outbox.so", paths[0]);
    std::filesystem::copy_file(CHAFFWICK_MAIL_FILTER_DIRECTORY "/Quipster.so", paths[1]);
    const std::string chain = MustRun({"new-chain", "Copies"});
    MustRun({"set-meta", chain, "path", outbox});
    for (const std::string& path : paths)
        MustRun({"add-filter", chain, path});
    MustRun({"set-filter", chain, "1", "fortune_program", m_FortuneProgram});
    MustRun({"set-sender", chain, "folder", sentFolder});
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage);
    const std::string spoilt = paths[bad.index];
    std::filesystem::remove(spoilt);
    if (bad.text != nullptr)
        WriteWholeFile(spoilt, bad.text);
    if (bad.library != nullptr)
        std::filesystem::copy_file(bad.library, spoilt);

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("chaffwick-maildaemon: filter '" + spoilt + "' cannot be used: "),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(FilesIn(sentFolder).empty());
    ExpectWaiting(queued, kMessage, 1, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, MailBadAddOnTest, ::testing::ValuesIn(kBadAddOns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailBadInputTest, AProducerWithoutItsFolderStopsTheChainAndSaysWhy) {
    const std::string notAFolder = m_Home.Path("a-file");
    WriteWholeFile(notAFolder, "");
    for (const std::string& path : {m_Home.Path("no/such/folder"), notAFolder, std::string()}) {
        SCOPED_TRACE(path);
        MustRun({"set-meta", m_Chain, "path", path});
        const Run run = Daemon({"send"});
        ExpectRefused(run);
        EXPECT_NE(
            run.errors.find("DiskProducer failed: source directory '" + path + "' not found ("),
            std::string::npos)
            << run.errors;
    }
}

namespace {

struct Removal {
    const char* name;
    // Shell lines that the fake sendmail runs on its first call, with
    // $outbox the source folder.
    const char* action;
    // Whether the source folder is gone from its place.
    bool folderGoes;
};

// Failure messages name the case.
void PrintTo(const Removal& value, std::ostream* stream) {
    *stream << value.name;
}

const Removal kRemovals[] = {
    {"TheSourceFolderIsMoved", "mv \"$outbox\" \"$outbox.moved\"", true},
    {"TheSourceFolderIsRemoved", "rm -r \"$outbox\"", true},
    {"EveryQueuedFileIsRemoved", "rm \"$outbox\"/*", false},
};

} // namespace

class MailRemovalDuringARunTest : public MailEndToEndTest,
                                  public ::testing::WithParamInterface<Removal> {};

TEST_P(MailRemovalDuringARunTest, TheRunGoesOnAndEveryMessageLeftStaysWaiting) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain);
    MustRun({"set-sender", chain, "sendmail",
             WriteFakeSendmail(kSucceed, "outbox='" + outbox + "'\nif [ \"$n\" = 1 ]; then " +
                                             GetParam().action + "; fi")});
    std::vector<std::string> names;
    for (const char* name : {"one.eml", "two.eml", "three.eml"}) {
        WriteQueuedMessage(outbox, name, kMessage);
        names.push_back(name);
    }

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 3))) << run.output;
    EXPECT_EQ(SendmailCalls(), 1);
    EXPECT_EQ(SendmailInput(1), kMessage + SignatureBlock("", kFortuneBlock));
    // The lines name each file that is gone, as long as its folder is there.
    int notSent = 0;
    for (size_t at = 0; (at = run.errors.find("' was not sent: ", at)) != std::string::npos; at++)
        notSent++;
    EXPECT_EQ(notSent, 2) << run.errors;
    if (!GetParam().folderGoes) {
        int named = 0;
        for (const std::string& name : names)
            named += run.errors.find(NotSentLine(outbox + "/" + name)) != std::string::npos;
        EXPECT_EQ(named, 2) << run.errors;
    }
    // Every message file that is still there waits unchanged or is marked
    // sent, and nothing the daemon writes afterwards brings the folder back.
    const std::string moved = outbox + ".moved";
    for (const std::string& folder : {outbox, moved}) {
        for (const std::string& name : FilesIn(folder)) {
            const std::string path = folder + "/" + name;
            if (Int32Attribute(path, "MAIL:flags") == 2)
                ExpectSent(path, kMessage + SignatureBlock("", kFortuneBlock));
            else
                ExpectWaiting(path, kMessage, 1, std::nullopt);
        }
    }
    EXPECT_EQ(FileExists(outbox), !GetParam().folderGoes);
    if (FileExists(moved)) {
        EXPECT_EQ(FilesIn(moved), (std::vector<std::string>{"one.eml", "three.eml", "two.eml"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MailRemovalDuringARunTest, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailEndToEndTest, AMessageRenamedWhileItIsSentKeepsItsTextAndIsSentAgainWithOneSignature) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain);
    const std::string queued = outbox + "/tea.eml";
    const std::string renamed = outbox + "/renamed.eml";
    MustRun({"set-sender", chain, "sendmail",
             WriteFakeSendmail(kSucceed, "if [ \"$n\" = 1 ]; then mv '" + queued + "' '" + renamed +
                                             "'; fi")});
    WriteQueuedMessage(outbox, "tea.eml", kMessage);
    const std::string signedText = kMessage + SignatureBlock("", kFortuneBlock);

    // It was sent, but neither its marks nor its new text can reach it.
    Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    EXPECT_NE(run.errors.find("message '" + queued + "' was sent, but "), std::string::npos)
        << run.errors;
    ExpectWaiting(renamed, kMessage, 1, std::nullopt);

    run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(SendmailCalls(), 2);
    EXPECT_EQ(SendmailInput(2), signedText);
    ExpectSent(renamed, signedText);
}
