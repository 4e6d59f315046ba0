/*
 * Narrows a block to its aligned huge pages, then advises them.
 */
#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr uintptr_t kHugePageSize = uintptr_t(2) << 20;

} // namespace

void AdviseHugePages(void* block, size_t size) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (begin + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const uintptr_t last = (begin + size) & ~(kHugePageSize - 1);
    // 1 MiB starting at 3 MiB gives first 4 MiB, last 4 MiB: nothing.
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
