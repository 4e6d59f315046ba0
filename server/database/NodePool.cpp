/*
 * Hands out blocks from the free list first, then from the uncut rest of the newest chunk, and
 * adds a chunk only when both are used up. Deallocation applies the same Serves test as
 * allocation, so a block goes back to the source it came from. That works because the block size,
 * once set, is kept even through Release.
 */
#include "NodePool.h"

#include "HugePages.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t kFirstChunkBlocks = 64;
// 65,536 blocks of a map node make chunks of about 5 MB, mostly in huge
// pages.
constexpr size_t kLargestChunkBlocks = 65536;

constexpr size_t RoundUp(size_t bytes, size_t multiple) {
    return (bytes + multiple - 1) / multiple * multiple;
}

// The chunk's header, rounded so that the blocks after it stay aligned.
constexpr size_t kChunkHeaderSize = alignof(std::max_align_t);

} // namespace

void NodePool::Release() {
    while (m_Chunks != nullptr) {
        // The link lies inside the memory about to be freed, so it is read first.
        Chunk* next = m_Chunks->next;
        ::operator delete(m_Chunks);
        m_Chunks = next;
    }
    m_ChunkBlocks = 0;
    m_Unused = m_UnusedEnd = nullptr;
    m_FreeBlocks = nullptr;
}

void* NodePool::do_allocate(size_t bytes, size_t alignment) {
    // A first request of 100 bytes, with 16 as the strictest alignment, fixes blocks of 112 bytes.
    if (m_BlockSize == 0)
        m_BlockSize = RoundUp(std::max(bytes, sizeof(FreeBlock)), alignof(std::max_align_t));
    if (!Serves(bytes, alignment))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    if (FreeBlock* block = m_FreeBlocks) {
        m_FreeBlocks = block->next;
        return block;
    }
    // Before the first chunk and after Release both pointers are null, so this holds then too.
    if (m_Unused == m_UnusedEnd)
        AddChunk();
    void* block = m_Unused;
    m_Unused += m_BlockSize;
    return block;
}

void NodePool::do_deallocate(void* block, size_t bytes, size_t alignment) {
    if (!Serves(bytes, alignment))
        return std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    m_FreeBlocks = new (block) FreeBlock{m_FreeBlocks};
}

void NodePool::AddChunk() {
    // From 0 the clamp gives 64, then 128, 256 and so on.
    const size_t blocks = std::clamp(2 * m_ChunkBlocks, kFirstChunkBlocks, kLargestChunkBlocks);
    // operator new throws std::bad_alloc, as an allocator must.
    const size_t size = kChunkHeaderSize + blocks * m_BlockSize;
    char* memory = static_cast<char*>(::operator new(size));
    AdviseHugePages(memory, size);
    m_Chunks = new (memory) Chunk{m_Chunks};
    m_ChunkBlocks = blocks;
    m_Unused = memory + kChunkHeaderSize;
    m_UnusedEnd = m_Unused + blocks * m_BlockSize;
}
