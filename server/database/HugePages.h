// AdviseHugePages: asks the kernel to back a large block of memory with
// huge pages, which saves most of its page faults and TLB misses when the
// block is filled or probed at random.
//
// Limits: only the whole 2 MiB pages inside the block are advised; where
// transparent huge pages are off, or the advice fails, nothing changes.
#pragma once

#include <cstddef>

void AdviseHugePages(void* block, size_t size);
