// WordStore: the in-memory word statistics, one record per word, kept in
// unsigned byte order of the words (the order of the database file and of
// the words view) with a hash index beside the order for the look-ups of
// training and scoring. Every mutator keeps the two exact, except that the
// words of a file are appended first and indexed together at the end.
// The map's nodes come from a pool of the store's own, freed in one go.
//
// Limits: not copyable; the caller locks as the application's lock rules
// say. Words are byte strings without NUL bytes.
#pragma once

#include "NodePool.h"
#include "WordIndex.h"
#include "WordStatistics.h"

#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>

class WordStore {
public:
    // std::string compares its bytes as unsigned char, a proper prefix
    // first; std::less<> lets a string_view look up without a copy.
    using Map = std::pmr::map<std::string, StatisticsStruct, std::less<>>;
    using const_iterator = Map::const_iterator;

    WordStore() : m_Map(&m_Pool) {}
    WordStore(const WordStore&) = delete;
    WordStore& operator=(const WordStore&) = delete;

    // The words in order.
    const_iterator begin() const { return m_Map.begin(); }
    const_iterator end() const { return m_Map.end(); }
    const_iterator lower_bound(std::string_view word) const { return m_Map.lower_bound(word); }
    size_t size() const { return m_Map.size(); }
    bool empty() const { return m_Map.empty(); }

    // The record of word, or null when the store does not hold it.
    const StatisticsStruct* Find(std::string_view word) const;
    // The record of word, added with age and counts 0 when it is new; null
    // when there is no memory for it.
    StatisticsStruct* FindOrAdd(std::string_view word);
    // Adds a word that comes after all others in constant time, as those of
    // a file in order do; a word out of order takes a search. False when
    // the word is there already. The words are indexed in batches:
    // IndexLoadedWords must come before any other call.
    bool AppendUnindexed(std::string_view word, const StatisticsStruct& statistics);
    // Indexes the last words added by AppendUnindexed.
    void IndexLoadedWords();
    // Makes room in the index for count words in all.
    void Reserve(size_t count) { m_Index.Reserve(count); }
    // Removes the word at entry; the iterator to the next word.
    const_iterator Erase(const_iterator entry);
    // Removes every word and frees the index.
    void Clear();

private:
    WordIndex::Entry* FindEntry(std::string_view word, size_t hash) const;
    // The entry of word added at the end of the map, or null when the word
    // is there already.
    WordIndex::Entry* AppendToMap(std::string_view word, const StatisticsStruct& statistics);

    struct Pending {
        WordIndex::Entry* entry;
        size_t hash;
    };
    static constexpr size_t kPendingSize = 16;

    NodePool m_Pool; // before the map, which gives its nodes back to it
    Map m_Map;
    WordIndex m_Index;
    // The words of AppendUnindexed not in the index yet: the last ones of
    // m_PendingCount, at most kPendingSize.
    Pending m_Pending[kPendingSize];
    size_t m_PendingCount = 0;
};
