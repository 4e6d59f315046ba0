/*
 * Checks which words PurgeOldWords removes and what it leaves in the application's counters. A
 * test sets the totals, whose sum less one is the current time, then the two limits and the words,
 * and Purge runs the call and gives the survivors. An age is the time of the last message with the
 * word, so a larger one is more recent. A word goes when the current time less its age reaches the
 * age limit and its two counts together don't exceed the popularity limit. All of this works on
 * the one application object, so a test with several rounds empties the word map between them.
 */
#include "ScoringTestFixture.h"

#include <set>
#include <string>

namespace {

struct Word {
    const char* word;
    uint32 age;
    uint32 genuine;
    uint32 spam;
};

class PurgingTest : public ScoringTest {
protected:
    void SetLimits(uint32 age, uint32 popularity) {
        m_App->m_PurgeAge = age;
        m_App->m_PurgePopularity = popularity;
    }

    void AddWords(std::initializer_list<Word> words) {
        for (const Word& entry : words)
            AddWord(entry.word, entry.age, entry.genuine, entry.spam);
        // Cleared last, so that a set flag afterwards can come from the purge alone and not from
        // adding the words.
        m_App->m_DatabaseHasChanged = false;
    }

    // Purges and gives the words that are left.
    std::set<std::string> Purge() {
        // Emptied so that the text checked below was written by this call and not by an earlier
        // one.
        m_ErrorText[0] = '\0';
        EXPECT_EQ(m_App->PurgeOldWords(m_ErrorText), B_OK);
        EXPECT_STREQ(m_ErrorText, "Purge can't fail");
        // Holds after every purge, also when the count was wrong before it.
        EXPECT_EQ(m_App->m_WordCount, m_App->m_WordMap.size());
        std::set<std::string> words;
        for (const auto& entry : m_App->m_WordMap)
            words.insert(entry.first);
        return words;
    }
};

TEST_F(PurgingTest, AnEmptyStoreStaysUnchanged) {
    // A left-over age, to show that the purge works it out again; the largest 32-bit value stands
    // for a store without words.
    m_App->m_OldestAge = 5;
    EXPECT_TRUE(Purge().empty());
    EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

TEST_F(PurgingTest, AWordGoesWhenItIsBothOldAndUnpopular) {
    // Ten messages: the current time is 9.
    SetTotals(4, 6);
    SetLimits(3, 1);
    // With time 9 and limit 3, "six" is 3 back and goes, "seven" is 2 back and stays. "popular" is
    // as old as "six" but has 2 uses, over the limit of 1. The oldest survivor is then of age 6.
    AddWords({{"six", 6, 1, 0}, {"seven", 7, 0, 1}, {"popular", 6, 1, 1}, {"ancient", 0, 0, 1}});
    EXPECT_EQ(Purge(), (std::set<std::string>{"seven", "popular"}));
    EXPECT_EQ(m_App->m_OldestAge, 6u);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 4u);
    EXPECT_EQ(m_App->m_TotalSpamMessages, 6u);
}

TEST_F(PurgingTest, TheLimitsCountMessagesBackFromTheLatest) {
    struct Case {
        uint32 ageLimit;
        uint32 popularityLimit;
        std::set<std::string> survivors;
    };
    // Current time 9; "latest" is of the last message, "previous" of the one
    // before; the counts of each word are in its name.
    const Case cases[] = {
        {0, 2, {"latest3", "old6"}},
        {1, 2, {"latest1", "latest3", "old6"}},
        {2, 2, {"latest1", "previous2", "latest3", "old6"}},
        {0, 0, {"latest1", "previous2", "latest3", "old1", "old6"}},
        {0, 5, {"old6"}},
        {0, 6, {}},
    };
    // Both edges belong to the purge. At age limit 1 "previous2", 1 back, goes while "latest1", 0
    // back, stays. At popularity limit 5 "old6" stays with its 6 uses, at 6 it goes. "never" has
    // no uses, so even limit 0 removes it.
    for (const Case& test : cases) {
        m_App->m_WordMap.Clear();
        SetTotals(5, 5);
        AddWords({{"latest1", 9, 1, 0},
                  {"previous2", 8, 1, 1},
                  {"latest3", 9, 2, 1},
                  {"old1", 0, 0, 1},
                  {"old6", 0, 3, 3},
                  {"never", 3, 0, 0}});
        SetLimits(test.ageLimit, test.popularityLimit);
        EXPECT_EQ(Purge(), test.survivors)
            << "age limit " << test.ageLimit << ", popularity limit " << test.popularityLimit;
    }
}

TEST_F(PurgingTest, WordsYoungerThanTheCurrentTimeCountAsOld) {
    // Right after a re-classification a word's age can equal the sum of the
    // totals, one more than the current time: the difference wraps.
    SetTotals(5, 5);
    SetLimits(2000, 2);
    // Current time 9 less age 10 is 0xFFFFFFFF in 32 bits, far over the limit of 2000, so "moved"
    // goes. "recent" is 0 back and stays.
    AddWords({{"moved", 10, 0, 1}, {"recent", 9, 0, 1}});
    EXPECT_EQ(Purge(), std::set<std::string>{"recent"});
}

TEST_F(PurgingTest, WithBothTotalsZeroEveryUnpopularWordIsOld) {
    SetTotals(0, 0);
    // A limit this near the top of the range would spare "b" if the current time were a plain 0,
    // as 0 - 0 is 0. It has to go all the same; "c" stays for its 3 uses.
    SetLimits(0xFFFFFFF0, 2);
    AddWords({{"a", 3, 1, 0}, {"b", 0, 2, 0}, {"c", 7, 2, 1}});
    EXPECT_EQ(Purge(), std::set<std::string>{"c"});
    EXPECT_EQ(m_App->m_OldestAge, 7u);
}

TEST_F(PurgingTest, HugeCountsFromAFileAreNeverUnpopular) {
    SetTotals(5, 5);
    SetLimits(0, 2);
    // The two counts add up to 0 in 32 bits, which would look less popular than the limit of 2.
    // The word must stay, so the sum may not wrap.
    AddWords({{"huge", 0, 0x80000000u, 0x80000000u}});
    EXPECT_EQ(Purge(), std::set<std::string>{"huge"});
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

TEST_F(PurgingTest, TheChangeFlagIsSetOnlyWhenSomethingWent) {
    SetTotals(5, 5);
    SetLimits(2000, 2);
    for (const bool changedBefore : {false, true}) {
        m_App->m_WordMap.Clear();
        AddWords({{"kept", 9, 0, 1}});
        // Tried with both values: a purge that removes nothing must neither set the flag nor clear
        // it, or unsaved changes from before would be forgotten.
        m_App->m_DatabaseHasChanged = changedBefore;
        EXPECT_EQ(Purge(), std::set<std::string>{"kept"});
        EXPECT_EQ(m_App->m_DatabaseHasChanged, changedBefore);
        EXPECT_EQ(m_App->m_OldestAge, 9u);
    }
}

TEST_F(PurgingTest, PurgingEveryWordEmptiesTheMapButKeepsTheTotals) {
    SetTotals(3, 4);
    // Age limit 0 makes "b", from the latest message at time 6, old as well. The totals count
    // messages, not words, so they outlive the last word.
    SetLimits(0, 10);
    AddWords({{"a", 1, 1, 0}, {"b", 6, 0, 1}});
    EXPECT_TRUE(Purge().empty());
    EXPECT_EQ(m_App->m_WordCount, 0u);
    EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 3u);
    EXPECT_EQ(m_App->m_TotalSpamMessages, 4u);
}

TEST_F(PurgingTest, AWrongWordCountIsReportedAndRepaired) {
    SetTotals(5, 5);
    SetLimits(2000, 2);
    AddWords({{"a", 9, 0, 1}, {"b", 9, 1, 0}});
    // Two words are stored, so 7 is wrong on purpose. The report is compared up to the code; the
    // rest of the line is left open.
    m_App->m_WordCount = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Purge().size(), 2u);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("Bug!: Our word count of 7 doesn't match the size of the database, 2, "
                           "error code $FFFFFFFF/-1 ",
                           0),
              0u)
        << report;
    EXPECT_EQ(m_App->m_WordCount, 2u);
}

} // namespace
