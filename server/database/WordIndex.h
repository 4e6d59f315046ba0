// WordIndex: a hash index of the word store's records, beside the ordered
// map that owns them. A flat open-addressing table of 8-byte slots, each the
// address of a map entry with 16 bits of the word's hash in the top bits
// that user-space addresses leave free; linear probing, at most three
// quarters full, deletion by backward shift.
//
// Limits: the owner keeps it exact (every entry inserted once, erased before
// it is freed) and passes each word's hash as WordIndex::Hash gives it. An
// address that needs the top bits, or a table that cannot be allocated,
// switches the index off until Clear: its owner then searches the map.
#pragma once

#include "WordStatistics.h"

#include <SupportDefs.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class WordIndex {
public:
    using Entry = std::pair<const std::string, StatisticsStruct>;

    static size_t Hash(std::string_view word) { return std::hash<std::string_view>()(word); }

    bool IsOn() const { return m_On; }
    // The entry of word, or null; only while the index is on.
    Entry* Find(std::string_view word, size_t hash) const;
    // Starts fetching the home slot of hash into the cache.
    void Prefetch(size_t hash) const {
        if (m_Slots != nullptr)
            __builtin_prefetch(&m_Slots[Home(hash)], 1);
    }
    // Adds an entry whose word is not in the index yet.
    void Insert(Entry* entry, size_t hash);
    // Removes an entry that is in the index.
    void Erase(const Entry* entry, size_t hash);
    // Makes room for count entries in all, so that they go in without
    // growing the table again.
    void Reserve(size_t count);
    // Frees the table and switches the index on again.
    void Clear();

private:
    struct FreeDeleter {
        void operator()(uint64* table) const { std::free(table); }
    };

    size_t SlotCount() const { return m_Slots != nullptr ? m_Mask + 1 : 0; }
    size_t Home(size_t hash) const { return hash & m_Mask; }
    void Place(uint64 slot, size_t hash);
    // Moves every entry into a zeroed table of slotCount slots.
    void Rehash(size_t slotCount);
    void SwitchOff();

    std::unique_ptr<uint64[], FreeDeleter> m_Slots; // 0 marks a free slot
    size_t m_Mask = 0;                              // the slot count - 1

    size_t m_Count = 0;
    bool m_On = true;
};
