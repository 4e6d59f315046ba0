/*
 * Checks through the database fixture that emptying the store resets its totals but leaves the
 * change flag as it was, and that the word map iterates in unsigned byte order.
 */
#include "DatabaseTestFixture.h"

#include <string>
#include <vector>

TEST_F(DatabaseTest, MakeDatabaseEmptyResetsTheStoreButNotTheChangeFlag) {
    AddWord("spam", 3, 1, 2);
    m_App->m_TotalGenuineMessages = 4;
    m_App->m_TotalSpamMessages = 5;
    m_App->m_OldestAge = 3;

    for (const bool changed : {true, false}) {
        m_App->m_DatabaseHasChanged = changed;
        m_App->MakeDatabaseEmpty();
        EXPECT_TRUE(m_App->m_WordMap.empty());
        EXPECT_EQ(m_App->m_WordCount, 0u);
        EXPECT_EQ(m_App->m_TotalGenuineMessages, 0u);
        EXPECT_EQ(m_App->m_TotalSpamMessages, 0u);
        // With no words left, the oldest age goes to the largest 32-bit value, not to zero.
        EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
        EXPECT_EQ(m_App->m_DatabaseHasChanged, changed);
    }
}

TEST_F(DatabaseTest, WordsAreOrderedByUnsignedBytesWithPrefixesFirst) {
    const std::string highByteWord = "\xC8word";
    for (const std::string& word :
         {highByteWord, std::string("b"), std::string("ab"), std::string("a"), std::string("B")})
        AddWord(word, 0, 1, 0);

    std::vector<std::string> order;
    for (const auto& entry : m_App->m_WordMap)
        order.push_back(entry.first);
    // As a signed char 0xC8 is negative and would wrongly sort before B.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab", "b", highByteWord}));
}
