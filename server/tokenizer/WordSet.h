// The distinct words of one message and the ways of finding them.
#pragma once

#include <SupportDefs.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A word is 1 to 50 bytes. The set keeps its words in one sorted vector, in
// unsigned byte order and each once: a message's words arrive in sorted
// batches, which go in at the end or by one merge, and most fit in a string
// without a heap block of its own, so a word costs far less than a tree node.
// Iterators and pointers to words stay valid until the set changes.
class WordSet {
public:
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    WordSet() = default;
    WordSet(std::initializer_list<std::string> words) { insert(words.begin(), words.end()); }

    const_iterator begin() const { return m_Words.begin(); }
    const_iterator end() const { return m_Words.end(); }
    size_t size() const { return m_Words.size(); }
    bool empty() const { return m_Words.empty(); }
    void clear() { m_Words.clear(); }

    size_t count(std::string_view word) const {
        return std::binary_search(m_Words.begin(), m_Words.end(), word, Less) ? 1 : 0;
    }

    // As std::set::insert: where the word stands, and whether it is new.
    std::pair<const_iterator, bool> insert(std::string_view word) {
        const auto place = std::lower_bound(m_Words.begin(), m_Words.end(), word, Less);
        if (place != m_Words.end() && *place == word)
            return {place, false};
        return {m_Words.emplace(place, word), true};
    }

    template <typename Iterator> void insert(Iterator first, Iterator last) {
        const size_t oldSize = m_Words.size();
        m_Words.insert(m_Words.end(), first, last);
        const auto added = m_Words.begin() + ptrdiff_t(oldSize);
        std::sort(added, m_Words.end());
        m_Words.erase(std::unique(added, m_Words.end()), m_Words.end());
        MergeFrom(oldSize);
    }

    void insert(std::initializer_list<std::string> words) { insert(words.begin(), words.end()); }

    // Adds the words text(*first) ... text(*(last - 1)), which are in order
    // and each once, as PendingWords gathers them.
    template <typename Iterator, typename Text>
    void InsertSorted(Iterator first, Iterator last, Text text) {
        const size_t oldSize = m_Words.size();
        m_Words.reserve(oldSize + size_t(std::distance(first, last)));
        for (; first != last; ++first)
            m_Words.emplace_back(text(*first));
        MergeFrom(oldSize);
    }

    friend bool operator==(const WordSet& a, const WordSet& b) { return a.m_Words == b.m_Words; }

private:
    static bool Less(std::string_view a, std::string_view b) { return a < b; }

    // Words from oldSize on are sorted and each once; merges them with those
    // before, unless they all come after those, and drops the repeats.
    void MergeFrom(size_t oldSize) {
        const auto middle = m_Words.begin() + ptrdiff_t(oldSize);
        if (oldSize == 0 || middle == m_Words.end() || *(middle - 1) < *middle)
            return;
        std::inplace_merge(m_Words.begin(), middle, m_Words.end());
        m_Words.erase(std::unique(m_Words.begin(), m_Words.end()), m_Words.end());
    }

    std::vector<std::string> m_Words;
};

constexpr size_t g_MaxWordLength = 50;

enum TokenizeModes : int32 {
    Whole = 0,
    PlainText,
    PlainTextAndHeader,
    AnyText,
    AnyTextAndHeader,
    AllParts,
    AllPartsAndHeader,
    JustHeader,
};

constexpr int32 g_TokenizeModeCount = 8;

// "Whole", "PlainText", ... in the order of TokenizeModes.
extern const char* const g_TokenizeModeNames[g_TokenizeModeCount];
