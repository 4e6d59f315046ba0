#include "WordStore.h"

#include <new>

const StatisticsStruct* WordStore::Find(std::string_view word) const {
    const WordIndex::Entry* entry = FindEntry(word, WordIndex::Hash(word));
    return entry != nullptr ? &entry->second : nullptr;
}

StatisticsStruct* WordStore::FindOrAdd(std::string_view word) {
    const size_t hash = WordIndex::Hash(word);
    if (WordIndex::Entry* entry = FindEntry(word, hash))
        return &entry->second;
    try {
        const auto [entry, inserted] = m_Map.try_emplace(std::string(word), StatisticsStruct{});
        if (inserted)
            m_Index.Insert(&*entry, hash);
        return &entry->second;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool WordStore::AppendUnindexed(std::string_view word, const StatisticsStruct& statistics) {
    WordIndex::Entry* entry = AppendToMap(word, statistics);
    if (entry == nullptr)
        return false;
    // The word goes into the index a few words later, once its slot has
    // been fetched, so that the cache misses of the table overlap.
    Pending& pending = m_Pending[m_PendingCount % kPendingSize];
    if (m_PendingCount >= kPendingSize)
        m_Index.Insert(pending.entry, pending.hash);
    pending = {entry, WordIndex::Hash(word)};
    m_Index.Prefetch(pending.hash);
    m_PendingCount++;
    return true;
}

void WordStore::IndexLoadedWords() {
    const size_t first = m_PendingCount > kPendingSize ? m_PendingCount - kPendingSize : 0;
    for (size_t i = first; i < m_PendingCount; i++)
        m_Index.Insert(m_Pending[i % kPendingSize].entry, m_Pending[i % kPendingSize].hash);
    m_PendingCount = 0;
}

WordStore::const_iterator WordStore::Erase(const_iterator entry) {
    m_Index.Erase(&*entry, WordIndex::Hash(entry->first));
    return m_Map.erase(entry);
}

void WordStore::Clear() {
    m_Map.clear();
    m_Pool.Release();
    m_Index.Clear();
    m_PendingCount = 0;
}

WordIndex::Entry* WordStore::FindEntry(std::string_view word, size_t hash) const {
    if (m_Index.IsOn())
        return m_Index.Find(word, hash);
    const auto found = m_Map.find(word);
    // The map's entries are the store's own; only its interface is const.
    return found != m_Map.end() ? const_cast<WordIndex::Entry*>(&*found) : nullptr;
}

WordIndex::Entry* WordStore::AppendToMap(std::string_view word,
                                         const StatisticsStruct& statistics) {
    // emplace_hint compares the word with the last one once where
    // try_emplace would search for its place twice.
    const size_t sizeBefore = m_Map.size();
    const auto entry = m_Map.emplace_hint(m_Map.end(), word, statistics);
    return m_Map.size() != sizeBefore ? &*entry : nullptr;
}
