// BList: the pointer list in a vector whose capacity grows by whole blocks.
#include "List.h"

#include <algorithm>
#include <exception>

// A block size below 1 is raised to 1, so MakeRoom always asks for at least one more slot.
BList::BList(int32 blockSize) : m_BlockSize(std::max<int32>(blockSize, 1)) {}

bool BList::MakeRoom() {
    // A free slot is enough; the vector grows only when it is full.
    if (m_Items.size() < m_Items.capacity())
        return true;
    try {
        // Reserving ahead of the insert in AddItem turns a lack of memory into false here. With
        // the default block of 20, a full list with capacity 40 asks for 60.
        m_Items.reserve(m_Items.capacity() + static_cast<size_t>(m_BlockSize));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool BList::AddItem(void* item) {
    return AddItem(item, CountItems());
}

bool BList::AddItem(void* item, int32 index) {
    // The index is tested first, so a bad one never grows the list.
    if (index < 0 || index > CountItems() || !MakeRoom())
        return false;
    m_Items.insert(m_Items.begin() + index, item);
    return true;
}

void* BList::RemoveItem(int32 index) {
    if (!IsIndex(index))
        return nullptr;
    void* item = m_Items[static_cast<size_t>(index)];
    m_Items.erase(m_Items.begin() + index);
    return item;
}

bool BList::RemoveItem(void* item) {
    const int32 index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveItem(index);
    return true;
}

void BList::MakeEmpty() {
    m_Items.clear();
}

void* BList::ItemAt(int32 index) const {
    return IsIndex(index) ? m_Items[static_cast<size_t>(index)] : nullptr;
}

void* BList::FirstItem() const {
    return ItemAt(0);
}

void* BList::LastItem() const {
    // An empty list asks for index -1, which ItemAt answers with null.
    return ItemAt(CountItems() - 1);
}

int32 BList::IndexOf(void* item) const {
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    return found == m_Items.end() ? -1 : static_cast<int32>(found - m_Items.begin());
}
