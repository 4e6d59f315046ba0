// The run loop with test add-ons: the producer's files pass the filters on a
// copy, reach the sender, and only a sent message's file receives the text
// as sent; failures are reported, heard by the callbacks and leave the file
// as it was queued.
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <ChainBuilder.h>
#include <OutboundRun.h>

#include <Errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

using namespace MailDaemon;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Records what it is handed; fails while failuresLeft is above zero. Runs
// whileSending, when set, as it sends. Takes batch messages before each
// flush, runs whileFlushing as it flushes and fails the flushes listed in
// failingFlushes (counted from 1).
class RecordingSender : public MessageSender {
public:
    size_t FlushBatch() const override { return batch; }
    status_t Flush(std::string* reason) override {
        flushes++;
        if (whileFlushing)
            whileFlushing();
        if (std::find(failingFlushes.begin(), failingFlushes.end(), flushes) ==
            failingFlushes.end())
            return B_OK;
        *reason = "flush refused by the test";
        return B_IO_ERROR;
    }

    status_t Send(const std::string& message, std::string* reason) override {
        if (whileSending)
            whileSending();
        if (failuresLeft > 0) {
            failuresLeft--;
            *reason = "refused by the test";
            return B_ERROR;
        }
        sent.push_back(message);
        return B_OK;
    }

    int failuresLeft = 0;
    std::function<void()> whileSending;
    std::vector<std::string> sent;
    size_t batch = 1;
    int flushes = 0;
    std::vector<int> failingFlushes;
    std::function<void()> whileFlushing;
};

struct Failure {
    std::string path;
    std::string reason;
};

class OutboundRunTest : public testing::Test {
protected:
    OutboundRunTest() : m_Chain(1, Gullwing::Mail::ChainDirection::Outbound, "test") {}

    std::string Message(const std::string& name, const std::string& text) {
        const std::string path = m_Home.Path(name);
        WriteWholeFile(path, text);
        return path;
    }

    // The producer over files, then the given filters.
    void SetChain(const std::vector<std::string>& files,
                  std::vector<Gullwing::Mail::ChainFilter> filters,
                  std::vector<std::pair<std::string, std::string>> producerSettings = {}) {
        producerSettings.emplace_back("record", Record());
        producerSettings.emplace_back("files", Lines(files));
        filters.insert(filters.begin(), FilterOf(TestAddOn("ListProducer"), producerSettings));
        m_Chain.Filters() = std::move(filters);
    }

    RunResult Run() {
        ChainBuilder builder(&m_Chain);
        std::vector<FilterFailure> failures;
        EXPECT_TRUE(builder.Build(&m_Status, &failures));
        RunEvents events;
        events.messageFailed = [this](const std::string& path, const std::string& reason) {
            m_Failures.push_back({path, reason});
        };
        events.warning = [this](const std::string& text) { m_Warnings.push_back(text); };
        OutboundRun run(builder.Runner(), builder.Filters(), &m_Sender, &m_Status, events);
        return run.Run();
    }

    std::string Record() const { return m_Home.Path("callbacks"); }

    testing_support::TemporaryHome m_Home;
    Gullwing::Mail::Chain m_Chain;
    Gullwing::Mail::StatusView m_Status;
    RecordingSender m_Sender;
    std::vector<Failure> m_Failures;
    std::vector<std::string> m_Warnings;
};

TEST_F(OutboundRunTest, EachMessagePassesTheFiltersInOrderAndItsFileReceivesTheSentText) {
    const std::string first = Message("first", "First.\r\n");
    const std::string second = Message("second", "Second one.\r\n");
    SetChain({first, second},
             {FilterOf(TestAddOn("AppendFilter"), {{"text", "[a]"}}),
              FilterOf(TestAddOn("AppendFilter"), {{"text", "[b]"}, {"replace", "yes"}})});

    const RunResult result = Run();

    EXPECT_EQ(result.handedOut, 2);
    EXPECT_EQ(result.sent, 2);
    EXPECT_FALSE(result.producerFailed);
    EXPECT_EQ(m_Sender.sent,
              (std::vector<std::string>{"First.\r\n[a][b]", "Second one.\r\n[a][b]"}));
    EXPECT_EQ(ReadWholeFile(first), "First.\r\n[a][b]");
    EXPECT_EQ(ReadWholeFile(second), "Second one.\r\n[a][b]");
    EXPECT_EQ(ReadWholeFile(Record()), first + " 1\n" + second + " 1\n");
    EXPECT_TRUE(m_Failures.empty());
    EXPECT_TRUE(m_Warnings.empty());
    // The sizes as handed out, before the filters.
    EXPECT_EQ(m_Status.ItemsDone(), 2);
    EXPECT_EQ(m_Status.Progress(), 21);
}

TEST_F(OutboundRunTest, AMessageThatFailsKeepsItsTextAndCarriesOneAdditionOnceSent) {
    const std::string path = Message("waiting", "Body.\r\n");
    SetChain({path}, {FilterOf(TestAddOn("AppendFilter"), {{"text", "--sig"}})});
    m_Sender.failuresLeft = 2;

    for (int attempt = 0; attempt < 2; attempt++) {
        const RunResult result = Run();
        EXPECT_EQ(result.sent, 0);
        EXPECT_EQ(ReadWholeFile(path), "Body.\r\n") << "attempt " << attempt;
    }
    const RunResult result = Run();

    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(ReadWholeFile(path), "Body.\r\n--sig");
    EXPECT_EQ(m_Sender.sent, std::vector<std::string>{"Body.\r\n--sig"});
    ASSERT_EQ(m_Failures.size(), 2u);
    EXPECT_EQ(m_Failures[0].path, path);
    EXPECT_EQ(m_Failures[0].reason, "refused by the test");
    const std::string failed = path + " " + std::to_string(B_ERROR) + "\n";
    EXPECT_EQ(ReadWholeFile(Record()), failed + failed + path + " 1\n");
}

// A sender that makes messages safe in batches: a message's file receives
// its text, and its callbacks hear that it was sent, only after the flush
// of its batch; a failed flush fails its batch, whose files keep their text
// and stay waiting.
TEST_F(OutboundRunTest, SentMessagesAreMarkedOnlyOnceTheSenderHasMadeThemSafe) {
    const std::string first = Message("first", "A\r\n");
    const std::string second = Message("second", "B\r\n");
    const std::string third = Message("third", "C\r\n");
    SetChain({first, second, third}, {FilterOf(TestAddOn("AppendFilter"), {{"text", "+"}})});
    m_Sender.batch = 2;
    m_Sender.failingFlushes = {2};
    std::vector<std::string> heardAtFlush;
    std::vector<std::string> firstAtFlush;
    m_Sender.whileFlushing = [&] {
        heardAtFlush.push_back(FileExists(Record()) ? ReadWholeFile(Record()) : "");
        firstAtFlush.push_back(ReadWholeFile(first));
    };

    const RunResult result = Run();

    EXPECT_EQ(result.handedOut, 3);
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(m_Sender.flushes, 2); // after two messages, and at the end
    EXPECT_EQ(heardAtFlush, (std::vector<std::string>{"", first + " 1\n" + second + " 1\n"}));
    EXPECT_EQ(firstAtFlush, (std::vector<std::string>{"A\r\n", "A\r\n+"}));
    EXPECT_EQ(ReadWholeFile(second), "B\r\n+");
    EXPECT_EQ(ReadWholeFile(third), "C\r\n");
    EXPECT_EQ(ReadWholeFile(Record()),
              first + " 1\n" + second + " 1\n" + third + " " + std::to_string(B_IO_ERROR) + "\n");
    ASSERT_EQ(m_Failures.size(), 1u);
    EXPECT_EQ(m_Failures[0].path, third);
    EXPECT_EQ(m_Failures[0].reason, "flush refused by the test");
}

// The producer marks a message by its path, so a file moved away while it
// was sent stays waiting there: it must keep its text, or its next run would
// send it with a second addition.
TEST_F(OutboundRunTest, AMessageMovedWhileItIsSentKeepsItsTextWithAWarning) {
    const std::string path = Message("moving", "Body.\r\n");
    const std::string moved = m_Home.Path("moved");
    SetChain({path}, {FilterOf(TestAddOn("AppendFilter"), {{"text", "--sig"}})});
    m_Sender.whileSending = [&] { std::rename(path.c_str(), moved.c_str()); };

    const RunResult result = Run();

    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(ReadWholeFile(moved), "Body.\r\n");
    EXPECT_EQ(m_Warnings, std::vector<std::string>{"message '" + path +
                                                   "' was sent, but its file could not be "
                                                   "updated: " +
                                                   StatusText(B_ENTRY_NOT_FOUND)});
}

TEST_F(OutboundRunTest, AFolderThatVanishesDuringTheRunFailsWhatItStillHeld) {
    const std::string folder = m_Home.Path("outbox");
    std::filesystem::create_directories(folder);
    const std::string first = Message("outbox/first", "First\n");
    SetChain({first, Message("outbox/second", "Second\n")},
             {FilterOf(TestAddOn("AppendFilter"), {{"text", "+"}})});
    m_Sender.whileSending = [&] { std::filesystem::remove_all(folder); };

    const RunResult result = Run();

    EXPECT_EQ(result.handedOut, 2);
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(m_Sender.sent, std::vector<std::string>{"First\n+"});
    EXPECT_EQ(m_Warnings.size(), 1u);
    // The producer cannot name a file in a folder that is gone.
    ASSERT_EQ(m_Failures.size(), 1u);
    EXPECT_EQ(m_Failures[0].path, "(no file)");
    EXPECT_EQ(m_Failures[0].reason.rfind("cannot read it: ", 0), 0u) << m_Failures[0].reason;
}

TEST_F(OutboundRunTest, TheProducersEntryNamesNoFileSoNoMessageFileIsRemoved) {
    const std::vector<std::string> files{Message("a", "A\n"), Message("b", "B\n"),
                                         Message("c", "C\n")};
    SetChain(files, {});
    m_Sender.failuresLeft = 1;

    const RunResult result = Run();

    EXPECT_EQ(result.handedOut, 3);
    EXPECT_EQ(result.sent, 2);
    for (const std::string& file : files)
        EXPECT_TRUE(FileExists(file)) << file;
}

// Each way a message can fail before it is sent: the sender is not asked,
// the file keeps its text, the callbacks hear a failure and the next message
// still goes.
TEST_F(OutboundRunTest, AFailedMessageIsReportedAndTheRunGoesOn) {
    struct Case {
        const char* name;
        bool removeFile;
        std::vector<std::pair<std::string, std::string>> filterSettings;
        const char* reasonStart;
    };
    const std::vector<Case> cases{
        {"a filter fails", false, {{"fail", "Failing"}}, "filter 1 failed: "},
        {"the file was deleted", true, {{"text", "x"}}, "cannot read it: "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string failing = Message("failing", "Failing.\n");
        const std::string after = Message("after", "After.\n");
        SetChain({failing, after}, {FilterOf(TestAddOn("AppendFilter"), test.filterSettings)});
        if (test.removeFile)
            std::remove(failing.c_str());
        m_Failures.clear();
        std::remove(Record().c_str());

        const RunResult result = Run();

        EXPECT_EQ(result.handedOut, 2);
        ASSERT_EQ(m_Failures.size(), 1u);
        EXPECT_EQ(m_Failures[0].path, failing);
        EXPECT_EQ(m_Failures[0].reason.rfind(test.reasonStart, 0), 0u) << m_Failures[0].reason;
        if (!test.removeFile) {
            EXPECT_EQ(ReadWholeFile(failing), "Failing.\n");
        }
        const std::string record = ReadWholeFile(Record());
        EXPECT_EQ(record.rfind(failing + " ", 0), 0u) << record;
        EXPECT_EQ(record.find(failing + " 1\n"), std::string::npos) << record;
        m_Sender.sent.clear();
    }
}

TEST_F(OutboundRunTest, AProducerFailureEndsTheRunAfterWhatItHandedOut) {
    SetChain({Message("a", "A\n"), Message("b", "B\n")}, {});
    m_Chain.Filters()[0].settings.AddInt32("fail_at", 1);

    const RunResult result = Run();

    EXPECT_TRUE(result.producerFailed);
    EXPECT_EQ(result.producerReason, std::string("the producer failed: ") + StatusText(B_ERROR));
    EXPECT_EQ(result.handedOut, 1);
    EXPECT_EQ(result.sent, 1);
}

} // namespace
