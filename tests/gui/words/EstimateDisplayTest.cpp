// The estimate of message files: each file is evaluated by the running
// application and shown in an alert that the test reads and closes, one
// after the other, in the thread that a window would run it in.
#include "EstimateDisplay.h"

#include "MessagingTestSupport.h"
#include "WordsTestSupport.h"

#include <Entry.h>
#include <Message.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>

namespace {

using namespace std::chrono_literals;
using words_test::CloseAlert;
using words_test::CloseEstimateOf;
using words_test::CountAlerts;

class EstimateDisplayTest : public words_test::WordsTest {
protected:
    // 30 messages of each kind; "wordNN" was seen in NN spam messages and in
    // no genuine one, so the higher the number the more telling the word.
    void SetUp() override {
        WordsTest::SetUp();
        words_test::WordList words;
        for (uint32 k = 1; k <= 25; k++) {
            char word[8];
            snprintf(word, sizeof(word), "word%02u", unsigned(k));
            words.push_back({word, StatisticsStruct{0, 0, k}});
        }
        SetDatabase(30, 30, words);
    }

    // Runs the estimate of the files in a thread of its own, as the window
    // thread would.
    static std::future<void> Estimate(std::initializer_list<std::string> paths) {
        BMessage refs(B_REFS_RECEIVED);
        for (const std::string& path : paths) {
            const entry_ref ref(path.c_str());
            refs.AddRef("refs", &ref);
        }
        return std::async(std::launch::async,
                          [refs]() mutable { EstimateRefFilesAndDisplay(&refs); });
    }

    // The run has ended, with no alert left open.
    static void ExpectEnded(std::future<void>& run) {
        EXPECT_EQ(run.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(CountAlerts("Estimate"), 0);
    }
};

std::string AllWords() {
    std::string text;
    for (int k = 1; k <= 25; k++) {
        char word[8];
        snprintf(word, sizeof(word), "word%02d ", k);
        text += word;
    }
    return text;
}

TEST_F(EstimateDisplayTest, ListsAtMostTwentyWordsAndThenTheRestLine) {
    const struct {
        std::string text;
        std::string shown; // after the path's line
    } cases[] = {
        {AllWords(), "1.000000 spam ratio for \"PATH\".\nThe top words are:"
                     "\nword25 / 0.991159\nword24 / 0.990798\nword23 / 0.990405"
                     "\nword22 / 0.989978\nword21 / 0.989510\nword20 / 0.988998"
                     "\nword19 / 0.988432\nword18 / 0.987805\nword17 / 0.987106"
                     "\nword16 / 0.986322\nword15 / 0.985437\nword14 / 0.984429"
                     "\nword13 / 0.983271\nword12 / 0.981928\nword11 / 0.980349"
                     "\nword10 / 0.978469\nword09 / 0.976190\nword08 / 0.973373"
                     "\nword07 / 0.969799\nword06 / 0.965116"
                     "\nAnd up to 130 more words."},
        {"word01 strange word25", "0.959003 spam ratio for \"PATH\".\nThe top words are:"
                                  "\nword25 / 0.991159\nword01 / 0.844828\nstrange / 0.500000"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("message.eml", c.text);
        std::string expected = c.shown;
        expected.replace(expected.find("PATH"), 4, path);
        auto run = Estimate({path});
        EXPECT_EQ(CloseAlert("Estimate"), expected);
        EXPECT_EQ(run.wait_for(10s), std::future_status::ready);
    }
}

TEST_F(EstimateDisplayTest, ShowsOneAlertPerFileEachAfterThePreviousIsClosed) {
    const std::string paths[] = {WriteFile("first.eml", "word01"),
                                 WriteFile("second.eml", "word02"),
                                 WriteFile("third.eml", "word03")};
    auto run = Estimate({paths[0], paths[1], paths[2]});
    for (const std::string& path : paths) {
        // Each alert waits to be closed before the next file is estimated.
        ASSERT_TRUE(messaging_test::WaitUntil([] { return CountAlerts("Estimate") > 0; }));
        EXPECT_EQ(CountAlerts("Estimate"), 1);
        EXPECT_NE(run.wait_for(0s), std::future_status::ready);
        CloseEstimateOf(path);
    }
    ExpectEnded(run);
}

TEST_F(EstimateDisplayTest, ReferencesToNothingAreSkippedSilently) {
    const std::string path = WriteFile("real.eml", "word01");
    std::filesystem::create_symlink(m_Home.Path("gone"), m_Home.Path("dangling"));
    auto run = Estimate({m_Home.Path("missing.eml"), m_Home.Path("dangling"), path});
    CloseEstimateOf(path);
    ExpectEnded(run);
}

// A folder cannot be evaluated: the application reports that itself, and
// the files after it are not estimated.
TEST_F(EstimateDisplayTest, AFailingFileEndsTheRun) {
    const std::string first = WriteFile("first.eml", "word01");
    const std::string third = WriteFile("third.eml", "word03");
    testing::internal::CaptureStderr();
    auto run = Estimate({first, m_Home.Root(), third});
    CloseEstimateOf(first);
    ExpectEnded(run);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(m_Home.Root()), std::string::npos) << errors;
    EXPECT_NE(errors.find("not a regular file"), std::string::npos) << errors;
}

} // namespace
