// The word store's node pool: blocks given back are handed out again, so a
// purge followed by training does not grow the store's memory; requests the
// pool does not serve still work; emptying the store releases every chunk.
#include "NodePool.h"
#include "WordStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(NodePoolTest, FreedBlocksAreReusedAndOtherSizesStillServed) {
    NodePool pool;
    std::vector<void*> blocks;
    for (int i = 0; i < 200; i++) // beyond the first chunk
        blocks.push_back(pool.allocate(72, 8));
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    const std::set<void*> freed = {blocks[3], blocks[150], blocks[199]};
    for (void* block : freed)
        pool.deallocate(block, 72, 8);
    std::set<void*> reused;
    for (size_t i = 0; i < freed.size(); i++)
        reused.insert(pool.allocate(72, 8));
    EXPECT_EQ(reused, freed);

    // Larger or more strictly aligned than the blocks: from the default
    // resource, and given back there.
    void* large = pool.allocate(4096, 8);
    void* aligned = pool.allocate(64, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    pool.deallocate(large, 4096, 8);
    pool.deallocate(aligned, 64, 64);
}

// A purge's erasures give their nodes to the next words; emptying the store
// releases the pool, and the store fills again from fresh chunks.
TEST(NodePoolTest, TheStoreReusesErasedNodesAndRefillsAfterEmptying) {
    WordStore store;
    for (int i = 0; i < 1000; i++)
        store.FindOrAdd("word" + std::to_string(i));
    std::set<const void*> erased;
    for (auto entry = store.begin(); entry != store.end();) {
        const bool erase = entry->first.back() == '7';
        if (erase)
            erased.insert(&*entry);
        entry = erase ? store.Erase(entry) : std::next(entry);
    }
    std::set<const void*> added;
    for (size_t i = 0; i < erased.size(); i++) {
        const std::string word = "new" + std::to_string(i);
        store.FindOrAdd(word);
        added.insert(&*store.lower_bound(word));
    }
    EXPECT_EQ(added, erased);

    store.Clear();
    EXPECT_TRUE(store.AppendUnindexed("again", StatisticsStruct{1, 2, 3}));
    store.IndexLoadedWords();
    ASSERT_NE(store.Find("again"), nullptr);
    EXPECT_EQ(store.Find("again")->spamCount, 3u);
    EXPECT_EQ(store.Find("word1"), nullptr);
}

} // namespace
