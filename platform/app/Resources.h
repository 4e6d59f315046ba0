// BResources: the program's resources, typed and named blocks of bytes
// built into it. A program defines one static BPrivate::ResourceTable
// object over its entries in one of its files; without one, nothing is found.
//
// Types in use: 'CURS' cursors in BCursor's 68-byte layout; 'ICON' a 32 by
// 32 and 'MICN' a 16 by 16 icon of 4 bytes a pixel in the order red, green,
// blue, alpha (not premultiplied), rows from the top. The interface kit sets
// the windows' icon from the entries named "BEOS:L:STD_ICON" (large) and
// "BEOS:M:STD_ICON" (mini).
#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <functional>

class BResources {
public:
    // The data of the first resource of type with that name or id, and its
    // size in *outSize (when not null); null when there is none.
    const void* LoadResource(type_code type, const char* name, size_t* outSize);
    const void* LoadResource(type_code type, int32 id, size_t* outSize);
    bool HasResource(type_code type, const char* name);
};

namespace BPrivate {

struct resource_entry {
    type_code type;
    int32 id;
    const char* name;
    const void* data;
    size_t size;
};

// Registers the entries (which must outlive it) as the program's resources
// for as long as it lives; several tables are searched in the order made.
class ResourceTable {
public:
    ResourceTable(const resource_entry* entries, size_t count);
    ~ResourceTable();
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    // The first entry of all tables that match accepts, or null.
    static const resource_entry* Find(const std::function<bool(const resource_entry&)>& match);

private:
    const resource_entry* m_Entries;
    size_t m_Count;
};

} // namespace BPrivate
