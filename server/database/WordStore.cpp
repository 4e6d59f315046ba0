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

bool WordStore::Append(std::string_view word, const StatisticsStruct& statistics) {
    const size_t hash = WordIndex::Hash(word);
    // The slot's memory is fetched while the map takes the word.
    m_Index.Prefetch(hash);
    const size_t sizeBefore = m_Map.size();
    const auto entry = m_Map.try_emplace(m_Map.end(), std::string(word), statistics);
    if (m_Map.size() == sizeBefore)
        return false;
    m_Index.Insert(&*entry, hash);
    return true;
}

WordStore::const_iterator WordStore::Erase(const_iterator entry) {
    m_Index.Erase(&*entry, WordIndex::Hash(entry->first));
    return m_Map.erase(entry);
}

void WordStore::Clear() {
    m_Map.clear();
    m_Index.Clear();
}

WordIndex::Entry* WordStore::FindEntry(std::string_view word, size_t hash) const {
    if (m_Index.IsOn())
        return m_Index.Find(word, hash);
    const auto found = m_Map.find(word);
    // The map's entries are the store's own; only its interface is const.
    return found != m_Map.end() ? const_cast<WordIndex::Entry*>(&*found) : nullptr;
}
