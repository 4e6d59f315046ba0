/*
 * Drives the Outbox add-on's producer through its entry point and checks which files of the source
 * folder it queues, what it hands out and what it writes back to them. The usual order is to put
 * the chain file and the messages in place, then call MakeProducer, because the queue is fixed
 * once the producer exists. HandOut or HandOutAll then draws messages, and reporting a result to
 * m_Runner makes the producer record it as attributes of the file. Those attributes are the state
 * that passes from one producer to the next within a test, so a later producer sees what an
 * earlier one left.
 */
#include "OutboxFixture.h"

#include "AttributeReading.h"

#include <Entry.h>
#include <Errors.h>
#include <File.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Gullwing::Mail::kProducerDone;
using testing_support::Int32Attribute;
using testing_support::RawAttribute;

// Filters order without sorting it: order {b, a, c} with wanted {a, b} gives {b, a}. A set alone
// could not say in which sequence the names are expected.
std::vector<std::string> Only(const std::vector<std::string>& order,
                              const std::set<std::string>& wanted) {
    std::vector<std::string> kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept),
                 [&](const std::string& name) { return wanted.count(name) != 0; });
    return kept;
}

} // namespace

// Adds nothing to the fixture but a suite name. Google Test builds a new object for each test, so
// the folder, the chains and the status view start afresh every time.
class DiskProducerTest : public OutboxFixture {};

// One entry of the source folder and whether the scan is to queue it. The name is also the file
// name, so it has to be unique in the table; flags of nullopt leave the attribute off, which is a
// different case from a value of 0.
struct ScanCase {
    const char* name;
    std::optional<int32> flags;
    bool isFolder;
    bool queued;
};

// The lowest bit of the flags decides: 1, 5 (binary 101) and -1 (all bits set) have it, 0 and 2
// (binary 10) do not. A folder stays out even when its flags have the bit.
TEST_F(DiskProducerTest, QueuesOnlyFilesWithTheWaitingFlag) {
    const ScanCase cases[] = {
        {"flags 1", 1, false, true},
        {"flags 5", 5, false, true},
        {"flags -1", -1, false, true},
        {"flags 0", 0, false, false},
        {"flags 2", 2, false, false},
        {"no flags", std::nullopt, false, false},
        {"a folder with flags 1", 1, true, false},
        {"a folder without flags", std::nullopt, true, false},
    };
    WriteChainFile(kOwnChain);
    std::set<std::string> expected;
    for (const ScanCase& c : cases) {
        const std::string path = m_Folder + "/" + c.name;
        if (c.isFolder) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
            if (c.flags) {
                BNode node(path.c_str());
                ASSERT_EQ(node.WriteAttr("MAIL:flags", B_INT32_TYPE, 0, &*c.flags, 4), 4);
            }
        } else {
            AddMessage(c.name, "Subject: x\n\nbody\n", c.flags);
        }
        if (c.queued)
            expected.insert(c.name);
    }
    auto producer = MakeProducer();
    ASSERT_NE(producer, nullptr);
    BString text;
    ASSERT_EQ(producer->InitCheck(&text), B_OK);
    // On success InitCheck leaves the text as it was.
    EXPECT_TRUE(text.IsEmpty());
    const std::vector<std::string> handed = HandOutAll(*producer, Gullwing::Mail::kMessageSent);
    // Compared as sets because the order is the folder's and not known here. A set would swallow a
    // repeated name, hence the comparison of sizes after it.
    EXPECT_EQ(std::set<std::string>(handed.begin(), handed.end()), expected);
    EXPECT_EQ(handed.size(), expected.size()) << "a file handed out twice";
}

TEST_F(DiskProducerTest, ReadsTheAttributesAsFourByteIntegersOnly) {
    WriteChainFile(kOwnChain);
    // Flags or chain of another length is not a readable value.
    const std::string shortFlags = AddMessage("short flags", "x", std::nullopt);
    // The flags are valid here, so only the chain attribute is in doubt.
    const std::string shortChain = AddMessage("short chain", "x", 1);
    const int16 one = 1;
    // The type code says int32 but only two bytes are stored, so a check of the type alone would
    // not turn this value down.
    BNode(shortFlags.c_str()).WriteAttr("MAIL:flags", B_INT32_TYPE, 0, &one, sizeof(one));
    const int16 own = kOwnChain;
    BNode(shortChain.c_str()).WriteAttr("MAIL:chain", B_INT32_TYPE, 0, &own, sizeof(own));
    // The other chain must get neither file: one has no readable flags, and the other falls to the
    // default chain, which is the own one.
    auto producer = MakeProducer(kOtherChain);
    EXPECT_TRUE(HandOutAll(*producer, 1).empty());
    // The short chain ID counts as none: the default chain sends it.
    producer = MakeProducer(kOwnChain);
    EXPECT_EQ(HandOutAll(*producer, 1), std::vector<std::string>{"short chain"});
}

// Two chains on one folder: a message that names a chain belongs to that
// chain alone, one that names none to the default chain alone.
TEST_F(DiskProducerTest, ChainIDsSplitASharedFolderBetweenChains) {
    AddMessage("no chain", "a", 1);
    AddMessage("own chain", "b", 1, kOwnChain);
    AddMessage("other chain", "c", 1, kOtherChain);
    // Chain 3 is neither the own chain (7) nor the other (9), so this message is in none of the
    // expected sets below.
    AddMessage("a third chain", "d", 1, 3);
    // defaultID goes into the chain file and producerChain picks the chain the producer runs for;
    // queued is what that pair should yield.
    struct SplitCase {
        int32 defaultID;
        int32 producerChain;
        std::set<std::string> queued;
    };
    // With default 7 and producer 7, "no chain" comes by default and "own chain" by its ID. With
    // default 9 the same producer keeps only "own chain". With -1 nobody takes "no chain".
    const SplitCase cases[] = {
        {kOwnChain, kOwnChain, {"no chain", "own chain"}},
        {kOwnChain, kOtherChain, {"other chain"}},
        {kOtherChain, kOwnChain, {"own chain"}},
        {kOtherChain, kOtherChain, {"no chain", "other chain"}},
        {-1, kOwnChain, {"own chain"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "default " << c.defaultID << ", chain " << c.producerChain);
        // The file has to be rewritten before the producer is made, or the producer would work
        // with the default of the case before.
        WriteChainFile(c.defaultID);
        auto producer = MakeProducer(c.producerChain);
        // A failed result leaves every file waiting for the next case.
        const std::vector<std::string> handed = HandOutAll(*producer, B_ERROR);
        EXPECT_EQ(std::set<std::string>(handed.begin(), handed.end()), c.queued);
    }
    // Without any chain file no chain is the default.
    unlink((m_Home.ConfigDir() + "/chaffwick-maildaemon/chains").c_str());
    auto producer = MakeProducer(kOwnChain);
    EXPECT_EQ(HandOutAll(*producer, B_ERROR), std::vector<std::string>{"own chain"});
}

TEST_F(DiskProducerTest, AnnouncesTheQueuedBytesAndMessagesUnlessTheyComeToNothing) {
    WriteChainFile(kOwnChain);
    AddMessage("empty 1", "", 1);
    AddMessage("empty 2", "", 5);
    auto producer = MakeProducer();
    // Two files are queued but their sizes add up to 0, so the view must not be told anything.
    EXPECT_EQ(m_StatusView.updates, 0);
    EXPECT_FALSE(m_StatusView.IsAnnounced());
    // Empty files are queued all the same.
    EXPECT_EQ(HandOutAll(*producer, B_ERROR).size(), 2u);

    AddMessage("ten", std::string(10, 'x'), 1);
    AddMessage("three", "abc", 1);
    AddMessage("not waiting", std::string(100, 'x'), 2);
    AddMessage("other chain", std::string(1000, 'x'), 1, kOtherChain);
    producer = MakeProducer();
    // 10 + 3 + 0 + 0 bytes. The sizes 100 and 1000 of the two files that do not qualify would show
    // at once in a wrong sum.
    EXPECT_EQ(m_StatusView.Maximum(), 13);
    // The two empty files count again, since the B_ERROR reported for them above left their flags
    // waiting.
    EXPECT_EQ(m_StatusView.TotalItems(), 4);
    // The counter was still 0 after the first producer, so both updates come from this one.
    EXPECT_EQ(m_StatusView.updates, 2);
}

TEST_F(DiskProducerTest, HandsOutEachFileOpenWithItsAttributesInScanOrder) {
    WriteChainFile(kOwnChain);
    std::set<std::string> queued;
    // Made out of order, so that neither the order of making nor that of the
    // names is likely to be the folder's.
    for (int i : {3, 0, 5, 1, 4, 2}) {
        const std::string name = "message " + std::to_string(i);
        const std::string path = AddMessage(name, "Subject: " + name + "\n\nText " + name, 1);
        BString subject(name.c_str());
        BNode(path.c_str()).WriteAttrString("MAIL:subject", &subject);
        queued.insert(name);
    }
    // Listed by the folder but not queued: Only has to drop it from FolderOrder before the lists
    // can be compared.
    AddMessage("sent before", "x", 2);
    auto producer = MakeProducer();
    std::vector<std::string> handed;
    for (;;) {
        HandedOut out = HandOut(*producer);
        if (out.status == kProducerDone)
            break;
        ASSERT_EQ(out.status, B_OK);
        const std::string name = entry_ref(out.path.c_str()).Name();
        SCOPED_TRACE(name);
        handed.push_back(name);
        EXPECT_EQ(out.path, m_Folder + "/" + name);
        EXPECT_TRUE(out.readable);
        EXPECT_TRUE(out.writable);
        EXPECT_EQ(out.content, "Subject: " + name + "\n\nText " + name);
        int32 flags = 0;
        // HandOut empties m_Headers before each call, so what is found here was read from this
        // file and not left by the one before.
        EXPECT_EQ(m_Headers.FindInt32("MAIL:flags", &flags), B_OK);
        EXPECT_EQ(flags, 1);
        const char* subject = nullptr;
        EXPECT_EQ(m_Headers.FindString("MAIL:subject", &subject), B_OK);
        EXPECT_STREQ(subject, name.c_str());
        // One callback for each message handed out. The count would climb from round to round if
        // reporting a result did not clear it.
        EXPECT_EQ(m_Runner->CountPendingCallbacks(), 1);
        m_Runner->ReportMessageResult(B_ERROR);
    }
    EXPECT_EQ(handed, Only(FolderOrder(), queued));

    // Once done, each further call says so and touches nothing.
    BPositionIO* kept = m_Message.get();
    // Calls the producer directly, so m_Message keeps ownership of the object throughout. The
    // entry names an existing folder because a call that hands out a message removes what the
    // entry names; a call that is done must not.
    for (int i = 0; i < 2; i++) {
        BPositionIO* message = kept;
        BEntry entry(m_Folder.c_str());
        EXPECT_EQ(producer->ProcessMailMessage(&message, &entry, &m_Headers, nullptr, nullptr),
                  kProducerDone);
        EXPECT_EQ(message, kept);
        EXPECT_TRUE(entry.Exists());
        EXPECT_EQ(m_Runner->CountPendingCallbacks(), 0);
    }
}

// The entry names the link as the folder lists it; the attributes and the
// result belong to the file it points at.
TEST_F(DiskProducerTest, ALinkToAWaitingFileIsHandedOutUnderItsOwnName) {
    WriteChainFile(kOwnChain);
    // Outside the source folder, so the scan can reach the file only through the link.
    const std::string target = m_Home.Path("elsewhere");
    testing_support::WriteWholeFile(target, "Subject: linked\n\n");
    const int32 waiting = 1;
    BNode(target.c_str()).WriteAttr("MAIL:flags", B_INT32_TYPE, 0, &waiting, sizeof(waiting));
    const std::string link = m_Folder + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    auto producer = MakeProducer();
    HandedOut out = HandOut(*producer);
    ASSERT_EQ(out.status, B_OK);
    // The path is the link's own, not the resolved target.
    EXPECT_EQ(out.path, link);
    EXPECT_EQ(out.content, "Subject: linked\n\n");
    m_Runner->ReportMessageResult(Gullwing::Mail::kMessageSent);
    EXPECT_EQ(Int32Attribute(target, "MAIL:flags"), 2);
    EXPECT_EQ(HandOut(*producer).status, kProducerDone);
}

// Flags of 5 show that a sent result replaces the whole value: 5 becomes 2, with nothing kept of
// the other bits. A failure leaves the 5 alone.
TEST_F(DiskProducerTest, RecordsSentAndFailedResultsOnTheFile) {
    WriteChainFile(kOwnChain);
    const std::string sent = AddMessage("sent", "a", 5);
    const std::string failed = AddMessage("failed", "b", 5);
    auto producer = MakeProducer();
    for (int i = 0; i < 2; i++) {
        HandedOut out = HandOut(*producer);
        ASSERT_EQ(out.status, B_OK);
        // The hand-out order is the folder's, so the result is chosen by path and not by the loop
        // index.
        m_Runner->ReportMessageResult(out.path == sent ? Gullwing::Mail::kMessageSent : 0);
    }
    type_code type = 0;
    EXPECT_EQ(Int32Attribute(sent, "MAIL:flags"), 2);
    // Length 5 takes in the terminating null byte after the four letters; "Error" is 6 for the
    // same reason.
    EXPECT_EQ(RawAttribute(sent, "MAIL:status", &type), std::string("Sent", 5));
    EXPECT_EQ(type, B_STRING_TYPE);
    EXPECT_EQ(Int32Attribute(failed, "MAIL:flags"), 5);
    EXPECT_EQ(RawAttribute(failed, "MAIL:status", &type), std::string("Error", 6));
    EXPECT_EQ(type, B_STRING_TYPE);
    EXPECT_EQ(testing_support::ReadWholeFile(sent), "a");
    EXPECT_EQ(testing_support::ReadWholeFile(failed), "b");

    // Every result but 1 is a failure; the failed file waits for the next run.
    const int32 failures[] = {0, 2, -1, B_ERROR, B_TIMED_OUT};
    // The flags stay at 5, whose lowest bit is set, so each new producer queues the file again.
    // The sent file has flags 2 and no longer turns up.
    for (int32 result : failures) {
        SCOPED_TRACE(result);
        producer = MakeProducer();
        EXPECT_EQ(HandOutAll(*producer, result), std::vector<std::string>{"failed"});
        EXPECT_EQ(Int32Attribute(failed, "MAIL:flags"), 5);
        EXPECT_EQ(RawAttribute(failed, "MAIL:status"), std::string("Error", 6));
    }
    producer = MakeProducer();
    EXPECT_EQ(HandOutAll(*producer, Gullwing::Mail::kMessageSent),
              std::vector<std::string>{"failed"});
    EXPECT_EQ(Int32Attribute(failed, "MAIL:flags"), 2);
    // Five bytes now stand where six stood; a byte left over from "Error" would make this
    // comparison fail.
    EXPECT_EQ(RawAttribute(failed, "MAIL:status"), std::string("Sent", 5));
    producer = MakeProducer();
    EXPECT_TRUE(HandOutAll(*producer, 1).empty());
}

TEST_F(DiskProducerTest, RemovesTheFileTheEntryNamesBeforeHandingOut) {
    WriteChainFile(kOwnChain);
    AddMessage("first", "a", 1);
    AddMessage("second", "b", 1);
    const std::string leftover = m_Home.Path("leftover");
    testing_support::WriteWholeFile(leftover, "x");
    auto producer = MakeProducer();
    // HandOut passes an unset entry, so this test makes the call itself with an entry that names a
    // file.
    BEntry entry(leftover.c_str());
    BPositionIO* message = nullptr;
    ASSERT_EQ(producer->ProcessMailMessage(&message, &entry, &m_Headers, nullptr, nullptr), B_OK);
    // The caller owns the object handed out; without this it would leak.
    m_Message.reset(message);
    EXPECT_FALSE(testing_support::FileExists(leftover));
    // The entry now names the message just handed out, which exists, while the leftover is gone.
    EXPECT_TRUE(entry.Exists());
    // Null arguments are borne: nothing is handed out where there is no room.
    EXPECT_EQ(producer->ProcessMailMessage(nullptr, nullptr, nullptr, nullptr, nullptr), B_OK);
    // The call with null arguments still used up the second message and registered its callback;
    // neither of the two results has been reported. The next call therefore finds the queue empty.
    EXPECT_EQ(m_Runner->CountPendingCallbacks(), 2);
    EXPECT_EQ(producer->ProcessMailMessage(nullptr, nullptr, nullptr, nullptr, nullptr),
              kProducerDone);
}

TEST_F(DiskProducerTest, AQueuedFileThatVanishesIsHandedOutAndItsResultLostQuietly) {
    WriteChainFile(kOwnChain);
    const std::string gone = AddMessage("gone", "a", 1);
    AddMessage("kept", "b", 1);
    auto producer = MakeProducer();
    // Removed only after the producer has built its queue. Removed earlier, the file would not be
    // queued at all.
    ASSERT_EQ(unlink(gone.c_str()), 0);
    std::vector<std::string> handed;
    for (int i = 0; i < 2; i++) {
        HandedOut out = HandOut(*producer);
        ASSERT_EQ(out.status, B_OK);
        handed.push_back(out.path);
        if (out.path == gone) {
            // The status is B_OK even for the missing file; only the InitCheck of the BFile tells
            // that it could not be opened.
            auto* file = dynamic_cast<BFile*>(m_Message.get());
            ASSERT_NE(file, nullptr);
            EXPECT_NE(file->InitCheck(), B_OK);
        }
        m_Runner->ReportMessageResult(Gullwing::Mail::kMessageSent);
    }
    EXPECT_NE(std::find(handed.begin(), handed.end(), gone), handed.end());
    // Recording the result must not bring the file back into being.
    EXPECT_FALSE(testing_support::FileExists(gone));
    EXPECT_EQ(Int32Attribute(m_Folder + "/kept", "MAIL:flags"), 2);
}

// One setting of the source folder and the status the producer should report for it.
struct InitCase {
    const char* name;
    std::optional<std::string> path; // the meta data "path"; nullopt: none
    status_t status;
};

TEST_F(DiskProducerTest, InitCheckNamesTheFolderThatCannotBeOpened) {
    const std::string file = m_Home.Path("a file");
    testing_support::WriteWholeFile(file, "x");
    const InitCase cases[] = {
        {"missing folder", m_Home.Path("nowhere"), B_ENTRY_NOT_FOUND},
        {"a file", file, B_NOT_A_DIRECTORY},
        {"empty path", std::string(), B_BAD_VALUE},
        {"no path", std::nullopt, B_BAD_VALUE},
    };
    // Saved while the chain still has its good path. The failures below thus show that the
    // producer takes the path from the runner's chain, not from the chain file.
    WriteChainFile(kOwnChain);
    AddMessage("waiting", "x", 1);
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The chain is shared by all cases, and AddString appends to a field instead of replacing
        // it, so the old path has to go first.
        m_OwnChain.MetaData()->RemoveName("path");
        if (c.path)
            m_OwnChain.MetaData()->AddString("path", c.path->c_str());
        auto producer = MakeProducer();
        // Text already present shows that InitCheck appends to the string and does not overwrite
        // it.
        BString text("before. ");
        EXPECT_EQ(producer->InitCheck(&text), c.status);
        // A missing path is reported like an empty one, as a pair of quotes with nothing between
        // them.
        EXPECT_EQ(std::string(text.String()), "before. DiskProducer failed: source directory '" +
                                                  c.path.value_or("") + "' not found (" +
                                                  StatusText(c.status) + ").");
        EXPECT_EQ(producer->InitCheck(nullptr), c.status);
        // A message waits in the real folder, so this shows that a failed producer does not fall
        // back on it.
        EXPECT_EQ(HandOut(*producer).status, kProducerDone);
        EXPECT_FALSE(m_StatusView.IsAnnounced());
    }
}

TEST_F(DiskProducerTest, WithoutAChainRunnerItFailsAndHandsOutNothing) {
    WriteChainFile(kOwnChain);
    AddMessage("waiting", "x", 1);
    // Declared before the producers, so it outlives them.
    Gullwing::Mail::ChainRunner runnerWithoutChain(nullptr);
    BMessage noRunner, nullRunner, chainless;
    nullRunner.AddPointer(Gullwing::Mail::kChainRunnerField, nullptr);
    chainless.AddPointer(Gullwing::Mail::kChainRunnerField, &runnerWithoutChain);
    // One way in which the settings can fail to lead to a chain.
    struct RunnerCase {
        const char* name;
        BMessage* settings;
    };
    const RunnerCase cases[] = {
        {"no field", &noRunner},
        {"a null pointer", &nullRunner},
        {"a runner without a chain", &chainless},
        {"no settings", nullptr},
    };
    for (const RunnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes to the entry point directly because MakeProducer always puts a runner with a chain
        // into the settings.
        std::unique_ptr<Gullwing::Mail::Filter> producer(
            FilterEntryPoint()(c.settings, &m_StatusView));
        ASSERT_NE(producer, nullptr);
        BString text;
        EXPECT_EQ(producer->InitCheck(&text), B_BAD_VALUE);
        EXPECT_STREQ(text.String(), "DiskProducer failed: no chain runner in the settings.");
        EXPECT_EQ(HandOut(*producer).status, kProducerDone);
        EXPECT_FALSE(m_StatusView.IsAnnounced());
    }
    // Nothing was handed out, so no callback may have been registered.
    EXPECT_EQ(runnerWithoutChain.CountPendingCallbacks(), 0);
}
