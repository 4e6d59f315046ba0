// BList: an ordered list of untyped pointers. It does not own its items:
// removing an item or emptying the list never deletes what the pointers
// point at. Room is added in blocks of blockSize items. An index outside the
// list gives a null item or false, never a fault.
#pragma once

#include "SupportDefs.h"

#include <vector>

class BList {
public:
    explicit BList(int32 blockSize = 20);

    // Appends item; false when there is no memory for it.
    bool AddItem(void* item);
    // Inserts item before the index-th item (index == CountItems() appends);
    // false for an index outside 0..CountItems() or when memory runs out.
    bool AddItem(void* item, int32 index);

    // Takes the index-th item out and returns it; null for a bad index.
    void* RemoveItem(int32 index);
    // Takes the first occurrence of item out; false when it is not listed.
    bool RemoveItem(void* item);
    void MakeEmpty();

    void* ItemAt(int32 index) const;
    void* FirstItem() const;
    void* LastItem() const;
    int32 CountItems() const { return static_cast<int32>(m_Items.size()); }
    bool IsEmpty() const { return m_Items.empty(); }
    bool HasItem(void* item) const { return IndexOf(item) >= 0; }
    // The index of the first occurrence of item, -1 when it is not listed.
    int32 IndexOf(void* item) const;

private:
    bool IsIndex(int32 index) const { return index >= 0 && index < CountItems(); }
    // Makes room for one more item, a block at a time.
    bool MakeRoom();

    int32 m_BlockSize;
    std::vector<void*> m_Items;
};
