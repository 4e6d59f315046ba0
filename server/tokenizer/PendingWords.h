// PendingWords: words on their way into a WordSet, gathered and then
// inserted in sorted order.
#pragma once

#include "WordSet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

// Putting every word into the set on its own would cost more than everything
// else that word extraction does, so words are gathered first (a cache of
// recent words keeps most repeats out), then sorted, rid of their repeats and
// added to the set in one batch. They are sorted by their first eight bytes
// taken as a number, which rarely needs the bytes themselves.
class PendingWords {
public:
    explicit PendingWords(WordSet& words) : m_Words(words) {}

    void Add(std::string_view word) {
        const uint64 prefix = Prefix(word);
        uint32& recent = m_Recent[Hash(prefix, word)];
        if (recent != 0) {
            const Pending& candidate = m_Pending[recent - 1];
            if (candidate.prefix == prefix && candidate.length == word.size() &&
                (word.size() <= sizeof prefix || Text(candidate) == word))
                return;
        }
        m_Pending.push_back({prefix, uint32(m_Bytes.size()), uint32(word.size())});
        m_Bytes.insert(m_Bytes.end(), word.begin(), word.end());
        recent = uint32(m_Pending.size());
        if (m_Pending.size() == kMaxPending)
            Flush();
    }

    // Puts the gathered words into the set.
    void Flush() {
        std::sort(m_Pending.begin(), m_Pending.end(), [this](const Pending& a, const Pending& b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : Text(a) < Text(b);
        });
        const auto last = std::unique(m_Pending.begin(), m_Pending.end(),
                                      [this](const Pending& a, const Pending& b) {
                                          return a.prefix == b.prefix && Text(a) == Text(b);
                                      });
        m_Words.InsertSorted(m_Pending.begin(), last,
                             [this](const Pending& word) { return Text(word); });
        m_Pending.clear();
        m_Bytes.clear();
        std::fill(std::begin(m_Recent), std::end(m_Recent), 0);
    }

private:
    struct Pending {
        uint64 prefix; // the first eight bytes, big-endian, zero-padded
        uint32 offset; // into m_Bytes
        uint32 length;
    };

    // Keeps the memory used bounded, whatever the input.
    static constexpr size_t kMaxPending = 16384;
    static constexpr int kRecentBits = 11;

    // Comparing these numbers orders words as comparing their bytes does,
    // unless both start with the same eight bytes.
    static uint64 Prefix(std::string_view word) {
        uint64 prefix = 0;
        for (size_t i = 0; i < 8; i++)
            prefix = prefix << 8 | (i < word.size() ? uint8(word[i]) : 0);
        return prefix;
    }

    // A slot of m_Recent, from the prefix, the length and the last bytes.
    static size_t Hash(uint64 prefix, std::string_view word) {
        uint64 hash = (prefix ^ word.size()) * 0x9E3779B97F4A7C15ull;
        if (word.size() > 8) {
            uint64 tail;
            memcpy(&tail, word.data() + word.size() - 8, sizeof tail);
            hash = (hash ^ tail) * 0xC2B2AE3D27D4EB4Full;
        }
        return size_t(hash >> (64 - kRecentBits));
    }

    std::string_view Text(const Pending& word) const {
        return std::string_view(m_Bytes.data() + word.offset, word.length);
    }

    WordSet& m_Words;
    std::vector<Pending> m_Pending;
    std::vector<char> m_Bytes; // the pending words, one after another
    // Direct-mapped: 1 + the index of the last word whose hash chose the
    // slot, or 0. It spares most repeated words a place in m_Pending.
    uint32 m_Recent[1 << kRecentBits] = {};
};
