// The word set's contract as its readers rely on it: unsigned byte order,
// each word once, and batches that merge with the words already held.
#include "WordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Words = std::vector<std::string>;

Words Listed(const WordSet& words) {
    return Words(words.begin(), words.end());
}

// Bytes from 0x80 on sort after ASCII, as unsigned bytes do.
const Words kOrdered = {"a", "a.b", "ab", "b", "z", "\x7F", "\xC3\xA9", "\xFF"};

} // namespace

TEST(WordSetTest, WordsComeInUnsignedByteOrderAndOnce) {
    WordSet words;
    for (const char* word : {"\xFF", "b", "a", "\xC3\xA9", "z", "ab", "a", "\x7F", "a.b", "b"})
        words.insert(word);
    EXPECT_EQ(Listed(words), kOrdered);
    EXPECT_EQ(words.size(), kOrdered.size());
    EXPECT_EQ(words.count("\xC3\xA9"), 1u);
    EXPECT_EQ(words.count("c"), 0u);
    EXPECT_FALSE(words.insert("ab").second);
    EXPECT_EQ(*words.insert("c").first, "c");
    EXPECT_EQ(WordSet({"b", "a", "b"}), WordSet({"a", "b"}));
}

TEST(WordSetTest, SortedBatchesMergeWithTheWordsHeld) {
    struct Case {
        Words held;
        Words batch; // in order, each once
        Words expected;
    };
    const Case cases[] = {
        {{}, {"a", "b"}, {"a", "b"}},
        {{"a", "b"}, {"c", "d"}, {"a", "b", "c", "d"}},
        {{"c", "d"}, {"a", "b"}, {"a", "b", "c", "d"}},
        {{"a", "c", "e"}, {"b", "c", "d", "\xC3\xA9"}, {"a", "b", "c", "d", "e", "\xC3\xA9"}},
        {{"a", "b"}, {"a", "b"}, {"a", "b"}},
        {{"a"}, {}, {"a"}},
    };
    for (const Case& c : cases) {
        WordSet words;
        words.insert(c.held.begin(), c.held.end());
        words.InsertSorted(c.batch.begin(), c.batch.end(),
                           [](const std::string& word) { return std::string_view(word); });
        EXPECT_EQ(Listed(words), c.expected)
            << ::testing::PrintToString(c.held) << " + " << ::testing::PrintToString(c.batch);
    }
}
