// NodePool: a memory resource for the word store's map nodes, all of one
// size. Blocks are cut from large chunks and freed blocks go on a free list
// for the next node, so that a purge gives its nodes back for later words;
// Release frees every chunk at once, which makes emptying a large store
// cheap.
//
// Limits: not thread-safe. The first allocation fixes the block size;
// larger or more strictly aligned requests go to the default resource.
// Chunks are returned only by Release (or the destructor), after every
// block from them has been deallocated.
#pragma once

#include <cstddef>
#include <memory_resource>

class NodePool : public std::pmr::memory_resource {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() override { Release(); }

    // Frees every chunk; the blocks handed out must be given back first.
    void Release();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* next;
    };

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* block, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    bool Serves(size_t bytes, size_t alignment) const {
        return bytes <= m_BlockSize && alignment <= alignof(std::max_align_t);
    }
    // Starts a new chunk, twice the size of the last one up to a limit.
    void AddChunk();

    size_t m_BlockSize = 0;
    size_t m_ChunkBlocks = 0; // blocks in the last chunk
    Chunk* m_Chunks = nullptr;
    char* m_Unused = nullptr; // the blocks of the last chunk not cut yet
    char* m_UnusedEnd = nullptr;
    FreeBlock* m_FreeBlocks = nullptr;
};
