// The word store's hash index: kept exact by every change of the store, and
// switched off, with the map searched instead, where it cannot hold an entry.
#include "WordIndex.h"
#include "DatabaseTestFixture.h"

#include <string>
#include <vector>

namespace {

class WordIndexTest : public DatabaseTest {
protected:
    // Every word of the store is found through the index as its own record,
    // and none of absent is found.
    void ExpectIndexMatchesStore(const std::vector<std::string>& absent) {
        const WordStore& store = m_App->m_WordMap;
        size_t mismatches = 0;
        for (const auto& [word, statistics] : store)
            mismatches += store.Find(word) != &statistics;
        EXPECT_EQ(mismatches, 0u);
        for (const std::string& word : absent)
            EXPECT_EQ(store.Find(word), nullptr) << word;
        EXPECT_EQ(m_App->m_WordCount, store.size());
    }

    void Train(bool spam, const char* text) {
        ASSERT_EQ(m_App->AddStringToDatabase(spam, text, m_ErrorText), B_OK) << m_ErrorText;
    }

    // A database file with count words named prefix0, prefix1, ...
    void WriteWords(const std::string& prefix, int count) {
        std::string content = DatabaseHeader(2, 2);
        std::vector<std::string> words;
        for (int i = 0; i < count; i++)
            words.push_back(prefix + std::to_string(i));
        std::sort(words.begin(), words.end());
        for (const std::string& word : words)
            content += word + "\t1\t1\t1\n";
        WriteDatabase(content);
    }
};

TEST_F(WordIndexTest, EveryChangeOfTheStoreKeepsTheIndexExact) {
    m_App->m_TokenizeMode = Whole;
    WriteWords("old", 300);
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    ExpectIndexMatchesStore({"new", "fresh"});

    Train(true, "fresh old7 words here");
    Train(false, "other fresh words");
    ASSERT_NE(m_App->m_WordMap.Find("fresh"), nullptr);
    EXPECT_EQ(m_App->m_WordMap.Find("fresh")->spamCount, 1u);
    EXPECT_EQ(m_App->m_WordMap.Find("old7")->spamCount, 2u);
    ExpectIndexMatchesStore({"new"});

    // The words of the file are old and seen three times; only those
    // trained since stay.
    m_App->m_PurgeAge = 1;
    m_App->m_PurgePopularity = 3;
    ASSERT_EQ(m_App->PurgeOldWords(m_ErrorText), B_OK);
    ASSERT_NE(m_App->m_WordMap.Find("fresh"), nullptr);
    ExpectIndexMatchesStore({"old0", "old1", "old150", "old299"});

    ASSERT_EQ(m_App->CreateDatabaseFile(m_ErrorText), B_OK) << m_ErrorText;
    ExpectIndexMatchesStore({"fresh", "old7", "other"});

    // Another file of the same size, with other words.
    WriteWords("old", 300);
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    WriteWords("new", 300);
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    ExpectIndexMatchesStore({"old0", "old7", "old299"});

    ASSERT_EQ(m_App->DeleteDatabaseFile(m_ErrorText), B_OK) << m_ErrorText;
    ExpectIndexMatchesStore({"new0", "new7", "new299"});

    // A switch to another database file empties the store first.
    WriteWords("new", 300);
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    m_App->MakeDatabaseEmpty();
    m_App->m_DatabaseFileName = m_Home.Path("Other").c_str();
    testing_support::WriteWholeFile(m_Home.Path("Other"),
                                    DatabaseHeader(1, 0) + "alpha\t0\t1\t0\nnew7\t0\t1\t0\n");
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_EQ(m_App->m_WordMap.size(), 2u);
    ExpectIndexMatchesStore({"new0", "new299", "old7"});
}

// Many words, in and out of order, and removals that close the gaps in runs
// of collided slots.
TEST_F(WordIndexTest, GrowingAndRemovingKeepsEveryWordFound) {
    WordStore store;
    for (int i = 0; i < 20000; i++)
        store.FindOrAdd("word" + std::to_string(i * 7919 % 20000))->spamCount = uint32(i);
    EXPECT_TRUE(store.AppendUnindexed("zzz", StatisticsStruct{1, 2, 3}));
    EXPECT_FALSE(store.AppendUnindexed("word5", StatisticsStruct{1, 2, 3}));
    EXPECT_TRUE(store.AppendUnindexed("aaa", StatisticsStruct{1, 2, 3}));
    store.IndexLoadedWords();
    const auto erased = [](const std::string& word) {
        return word.size() % 3 == 0 || word.back() == '3';
    };
    for (auto entry = std::next(store.begin()); entry != std::prev(store.end());)
        entry = erased(entry->first) ? store.Erase(entry) : std::next(entry);

    size_t found = 0;
    for (int i = 0; i < 20000; i++) {
        const std::string word = "word" + std::to_string(i);
        const auto inStore = store.lower_bound(word);
        const bool present = inStore != store.end() && inStore->first == word;
        const StatisticsStruct* record = store.Find(word);
        EXPECT_EQ(record, present ? &inStore->second : nullptr) << word;
        found += present;
    }
    EXPECT_EQ(found + 2, store.size());
    EXPECT_NE(store.Find("aaa"), nullptr);
    EXPECT_EQ(store.Find("word"), nullptr);
    store.Clear();
    EXPECT_EQ(store.Find("zzz"), nullptr);
}

// An address with any of the top 16 bits set would not fit a slot: the index
// goes off instead of holding a wrong one, and comes back on when emptied.
TEST(WordIndexSwitchTest, AnEntryThatDoesNotFitSwitchesTheIndexOff) {
    WordIndex index;
    WordIndex::Entry entry{"word", StatisticsStruct{}};
    index.Insert(&entry, WordIndex::Hash("word"));
    EXPECT_EQ(index.Find("word", WordIndex::Hash("word")), &entry);

    auto* high = reinterpret_cast<WordIndex::Entry*>(uintptr_t(1) << 60);
    index.Insert(high, WordIndex::Hash("high"));
    EXPECT_FALSE(index.IsOn());
    index.Clear();
    EXPECT_TRUE(index.IsOn());
    EXPECT_EQ(index.Find("word", WordIndex::Hash("word")), nullptr);
    index.Insert(&entry, WordIndex::Hash("word"));
    EXPECT_EQ(index.Find("word", WordIndex::Hash("word")), &entry);
}

} // namespace
