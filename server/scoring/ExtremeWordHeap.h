// The words of a message under evaluation as a binary heap with the most
// extreme record on top. The push and pop steps are written out rather than
// left to std::push_heap and std::pop_heap: their sift steps decide which of
// equally extreme words are used and in which order, and that order must be
// the same with every standard library.
#pragma once

#include "SpamEvaluation.h"

#include <cstddef>
#include <vector>

class ExtremeWordHeap {
public:
    void Reserve(size_t count) { m_Records.reserve(count); }
    bool IsEmpty() const { return m_Records.empty(); }

    // The record climbs from the end while its parent is less extreme.
    void Push(const WordAndRatioStruct& record);

    // Takes the most extreme record off; the heap must not be empty.
    WordAndRatioStruct Pop();

private:
    void SiftUp(size_t hole, const WordAndRatioStruct& record);

    std::vector<WordAndRatioStruct> m_Records;
    WordAndRatioStruct m_LessExtreme{};
};
