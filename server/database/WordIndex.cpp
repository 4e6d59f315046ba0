#include "WordIndex.h"

#include "HugePages.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint64 kAddressMask = (uint64(1) << 48) - 1;
constexpr size_t kSmallestSlotCount = 16;

// The top 16 bits of the hash, where they stand in a slot; the low bits
// choose the home slot.
uint64 Tag(size_t hash) {
    return uint64(hash) & ~kAddressMask;
}

WordIndex::Entry* EntryOf(uint64 slot) {
    return reinterpret_cast<WordIndex::Entry*>(uintptr_t(slot & kAddressMask));
}

bool TooFull(size_t count, size_t slotCount) {
    return 4 * count > 3 * slotCount;
}

// The fewest slots that hold count entries at most three quarters full.
size_t SlotCountFor(size_t count) {
    return std::max(kSmallestSlotCount, std::bit_ceil((4 * count + 2) / 3));
}

} // namespace

WordIndex::Entry* WordIndex::Find(std::string_view word, size_t hash) const {
    if (m_Count == 0)
        return nullptr;
    const uint64 tag = Tag(hash);
    for (size_t i = Home(hash);; i = (i + 1) & m_Mask) {
        const uint64 slot = m_Slots[i];
        if (slot == 0)
            return nullptr;
        if ((slot & ~kAddressMask) == tag && EntryOf(slot)->first == word)
            return EntryOf(slot);
    }
}

void WordIndex::Insert(Entry* entry, size_t hash) {
    if (!m_On)
        return;
    const uint64 address = uint64(reinterpret_cast<uintptr_t>(entry));
    if ((address & ~kAddressMask) != 0)
        return SwitchOff();
    if (TooFull(m_Count + 1, SlotCount()))
        Rehash(std::max(kSmallestSlotCount, 2 * SlotCount()));
    if (!m_On)
        return;
    Place(address | Tag(hash), hash);
    m_Count++;
}

void WordIndex::Erase(const Entry* entry, size_t hash) {
    if (!m_On || m_Count == 0)
        return;
    size_t hole = Home(hash);
    while (EntryOf(m_Slots[hole]) != entry) {
        if (m_Slots[hole] == 0)
            return;
        hole = (hole + 1) & m_Mask;
    }
    // Each later entry of the run that may stand in the hole, because its
    // home is not between the hole and itself, moves into it.
    for (size_t next = (hole + 1) & m_Mask; m_Slots[next] != 0; next = (next + 1) & m_Mask) {
        const size_t home = Home(Hash(EntryOf(m_Slots[next])->first));
        if (((next - home) & m_Mask) >= ((next - hole) & m_Mask)) {
            m_Slots[hole] = m_Slots[next];
            hole = next;
        }
    }
    m_Slots[hole] = 0;
    m_Count--;
}

void WordIndex::Reserve(size_t count) {
    if (m_On && SlotCountFor(count) > SlotCount())
        Rehash(SlotCountFor(count));
}

void WordIndex::Clear() {
    m_Slots.reset();
    m_Mask = 0;
    m_Count = 0;
    m_On = true;
}

void WordIndex::Place(uint64 slot, size_t hash) {
    size_t i = Home(hash);
    while (m_Slots[i] != 0)
        i = (i + 1) & m_Mask;
    m_Slots[i] = slot;
}

void WordIndex::Rehash(size_t slotCount) {
    // calloc hands out large tables as fresh zero pages, without a pass
    // over them.
    std::unique_ptr<uint64[], FreeDeleter> old(
        static_cast<uint64*>(calloc(slotCount, sizeof(uint64))));
    if (old == nullptr)
        return SwitchOff();
    AdviseHugePages(old.get(), slotCount * sizeof(uint64));
    const size_t oldSlotCount = SlotCount();
    std::swap(old, m_Slots);
    m_Mask = slotCount - 1;
    for (size_t i = 0; i < oldSlotCount; i++) {
        if (old[i] != 0)
            Place(old[i], Hash(EntryOf(old[i])->first));
    }
}

void WordIndex::SwitchOff() {
    Clear();
    m_On = false;
}
