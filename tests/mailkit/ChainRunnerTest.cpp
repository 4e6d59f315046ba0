// The run of a chain as its filters see it: the runner calls the callbacks
// of each message in order with its result and deletes them, keeps those
// registered during a report for the next message, and deletes leftovers
// unheard; the status view counts as announced only once the producer said
// what the run holds.
#include <ChainRunner.h>
#include <MailChain.h>
#include <StatusView.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Gullwing::Mail::Chain;
using Gullwing::Mail::ChainCallback;
using Gullwing::Mail::ChainDirection;
using Gullwing::Mail::ChainRunner;
using Gullwing::Mail::kMessageSent;
using Gullwing::Mail::MDStatus;
using Gullwing::Mail::StatusView;

namespace {

// What the callbacks heard and how many are alive, for one test.
struct Journal {
    std::vector<std::string> heard;
    int alive = 0;
};

class TestCallback : public ChainCallback {
public:
    TestCallback(Journal* journal, std::string name, ChainRunner* registerNext = nullptr)
        : m_Journal(journal), m_Name(std::move(name)), m_RegisterNext(registerNext) {
        m_Journal->alive++;
    }
    ~TestCallback() override { m_Journal->alive--; }

    void Callback(MDStatus result) override {
        m_Journal->heard.push_back(m_Name + " " + std::to_string(result));
        // A callback that registers another, as a filter of the next message.
        if (m_RegisterNext != nullptr)
            m_RegisterNext->RegisterMessageCallback(new TestCallback(m_Journal, m_Name + "+"));
    }

private:
    Journal* m_Journal;
    std::string m_Name;
    ChainRunner* m_RegisterNext;
};

TEST(ChainRunnerTest, EachReportCallsTheMessagesCallbacksInOrderAndDeletesThem) {
    Chain chain(3, ChainDirection::Outbound, "out");
    Journal journal;
    ChainRunner runner(&chain);
    EXPECT_EQ(runner.Chain(), &chain);
    runner.RegisterMessageCallback(new TestCallback(&journal, "status"));
    runner.RegisterMessageCallback(nullptr);
    runner.RegisterMessageCallback(new TestCallback(&journal, "log"));
    EXPECT_EQ(runner.CountPendingCallbacks(), 2);

    runner.ReportMessageResult(kMessageSent);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"status 1", "log 1"}));
    EXPECT_EQ(journal.alive, 0);
    EXPECT_EQ(runner.CountPendingCallbacks(), 0);

    // The next message's callbacks hear only its own result.
    runner.RegisterMessageCallback(new TestCallback(&journal, "second"));
    runner.ReportMessageResult(-2147459069);
    runner.ReportMessageResult(kMessageSent);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"status 1", "log 1", "second -2147459069"}));
    EXPECT_EQ(journal.alive, 0);
}

TEST(ChainRunnerTest, ACallbackRegisteredDuringAReportBelongsToTheNextMessage) {
    Chain chain(3, ChainDirection::Outbound, "out");
    Journal journal;
    ChainRunner runner(&chain);
    runner.RegisterMessageCallback(new TestCallback(&journal, "first", &runner));
    runner.ReportMessageResult(kMessageSent);
    EXPECT_EQ(journal.heard, std::vector<std::string>{"first 1"});
    EXPECT_EQ(runner.CountPendingCallbacks(), 1);
    EXPECT_EQ(journal.alive, 1);

    runner.ReportMessageResult(5);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"first 1", "first+ 5"}));
    EXPECT_EQ(journal.alive, 0);
}

// A daemon that learns a message's outcome later takes its callbacks out:
// the next report no longer reaches them, and they hear their own later.
TEST(ChainRunnerTest, TakenCallbacksHearTheirResultWhenReportedToThemselves) {
    Chain chain(3, ChainDirection::Outbound, "out");
    Journal journal;
    ChainRunner runner(&chain);
    runner.RegisterMessageCallback(new TestCallback(&journal, "a"));
    runner.RegisterMessageCallback(new TestCallback(&journal, "b"));
    ChainRunner::CallbackList taken = runner.TakeMessageCallbacks();
    EXPECT_EQ(runner.CountPendingCallbacks(), 0);
    runner.RegisterMessageCallback(new TestCallback(&journal, "next"));
    runner.ReportMessageResult(7);

    ChainRunner::Report(std::move(taken), kMessageSent);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"next 7", "a 1", "b 1"}));
    EXPECT_EQ(journal.alive, 0);
}

TEST(ChainRunnerTest, CallbacksLeftAtTheEndAreDeletedUnheard) {
    Chain chain(3, ChainDirection::Outbound, "out");
    Journal journal;
    {
        ChainRunner runner(&chain);
        runner.RegisterMessageCallback(new TestCallback(&journal, "a"));
        runner.RegisterMessageCallback(new TestCallback(&journal, "b"));
        EXPECT_EQ(journal.alive, 2);
    }
    EXPECT_EQ(journal.alive, 0);
    EXPECT_TRUE(journal.heard.empty());
}

// Counts the updates a terminal view would show.
class CountingStatusView : public StatusView {
public:
    int updates = 0;

protected:
    void Update() override { updates++; }
};

TEST(StatusViewTest, OnlyTheProducersFiguresAnnounceARun) {
    CountingStatusView done;
    done.MessageDone(120);
    done.MessageDone(30);
    EXPECT_FALSE(done.IsAnnounced());
    EXPECT_EQ(done.Progress(), 150);
    EXPECT_EQ(done.ItemsDone(), 2);
    EXPECT_EQ(done.updates, 2);

    CountingStatusView maximum;
    maximum.SetMaximum(4096);
    EXPECT_TRUE(maximum.IsAnnounced());
    EXPECT_EQ(maximum.Maximum(), 4096);
    EXPECT_EQ(maximum.TotalItems(), 0);

    CountingStatusView items;
    items.SetTotalItems(3);
    EXPECT_TRUE(items.IsAnnounced());
    EXPECT_EQ(items.TotalItems(), 3);
    EXPECT_EQ(items.updates, 1);

    CountingStatusView silent;
    EXPECT_FALSE(silent.IsAnnounced());
    EXPECT_EQ(silent.updates, 0);
}

} // namespace
