// The order in which the heap of an evaluation gives its records back, above
// all among equally extreme words, pinned to literal orders so that a change
// of standard library or of sift steps shows.
#include "ExtremeWordHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pushes one word per probability, named a, b, c, ... in that order, and
// pops them all.
std::string PopOrder(const std::vector<double>& probabilities) {
    std::vector<std::string> names;
    for (size_t i = 0; i < probabilities.size(); i++)
        names.emplace_back(1, char('a' + i));
    ExtremeWordHeap heap;
    heap.Reserve(probabilities.size());
    for (size_t i = 0; i < probabilities.size(); i++)
        heap.Push(WordAndRatioStruct{probabilities[i], &names[i]});
    std::string order;
    while (!heap.IsEmpty())
        order += *heap.Pop().word;
    return order;
}

} // namespace

TEST(ExtremeWordHeapTest, GivesRecordsBackMostExtremeFirstInAFixedTieOrder) {
    const double spammy = 0.95; // 0.45 from the middle
    const double leaning = 0.3; // 0.2 from the middle
    const double unknown = 0.5;
    const struct {
        const char* what;
        std::vector<double> probabilities;
        const char* order;
    } cases[] = {
        {"one word", {leaning}, "a"},
        {"two ties", {unknown, unknown}, "ab"},
        {"five ties", std::vector<double>(5, unknown), "acebd"},
        {"twelve ties", std::vector<double>(12, leaning), "acglkjifhebd"},
        {"three levels",
         {spammy, unknown, leaning, spammy, leaning, unknown, spammy, leaning, spammy, unknown,
          leaning, spammy},
         "agldickehfbj"},
        {"ascending extremeness", {unknown, leaning, spammy}, "cba"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopOrder(c.probabilities), c.order) << c.what;
}
