// BResources over the program's resource tables.
#include "Resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace BPrivate {

namespace {

// The tables alive now, in the order they were made; the mutex guards the list, not the entries.
struct Tables {
    std::mutex mutex;
    std::vector<const ResourceTable*> tables;
};

// Made on first use, so that tables made during static initialisation find it.
Tables& AllTables() {
    static Tables tables;
    return tables;
}

} // namespace

// Null entries make an empty table whatever count says, so Find has no range to walk.
ResourceTable::ResourceTable(const resource_entry* entries, size_t count)
    : m_Entries(entries), m_Count(entries != nullptr ? count : 0) {
    // This call completes the list before the constructor of a static table ends. The list is
    // therefore destroyed after that table, whose destructor still needs it.
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    all.tables.push_back(this);
}

ResourceTable::~ResourceTable() {
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    all.tables.erase(std::remove(all.tables.begin(), all.tables.end(), this), all.tables.end());
}

// match runs with the mutex held, so it must not call Find or make or destroy a table. The result
// is used after the mutex is released; it points into the caller's entries, not into the list.
const resource_entry* ResourceTable::Find(const std::function<bool(const resource_entry&)>& match) {
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    for (const ResourceTable* table : all.tables) {
        const resource_entry* end = table->m_Entries + table->m_Count;
        const resource_entry* found = std::find_if(table->m_Entries, end, match);
        if (found != end) {
            return found;
        }
    }
    return nullptr;
}

} // namespace BPrivate

namespace {

// A missing entry sets the size to 0, so the caller is not left with an old value.
const void* DataOf(const BPrivate::resource_entry* entry, size_t* outSize) {
    if (outSize != nullptr) {
        *outSize = entry != nullptr ? entry->size : 0;
    }
    return entry != nullptr ? entry->data : nullptr;
}

// A null name finds nothing; it does not stand for entries without a name. Those are skipped
// before strcmp, which must not be given null.
const BPrivate::resource_entry* Named(type_code type, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    return BPrivate::ResourceTable::Find([type, name](const BPrivate::resource_entry& entry) {
        return entry.type == type && entry.name != nullptr && std::strcmp(entry.name, name) == 0;
    });
}

} // namespace

const void* BResources::LoadResource(type_code type, const char* name, size_t* outSize) {
    return DataOf(Named(type, name), outSize);
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* outSize) {
    return DataOf(BPrivate::ResourceTable::Find([type, id](const BPrivate::resource_entry& entry) {
                      return entry.type == type && entry.id == id;
                  }),
                  outSize);
}

bool BResources::HasResource(type_code type, const char* name) {
    // Tests for the entry and not its data: an entry whose data is null counts here, though
    // LoadResource returns null for it.
    return Named(type, name) != nullptr;
}
