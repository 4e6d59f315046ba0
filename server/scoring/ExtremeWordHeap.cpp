#include "ExtremeWordHeap.h"

void ExtremeWordHeap::Push(const WordAndRatioStruct& record) {
    m_Records.push_back(record);
    SiftUp(m_Records.size() - 1, record);
}

// The hole left by the top goes down to a leaf, each time to the more
// extreme child, the right one when neither child is less extreme than the
// other; the last record then climbs from there. Every test is strict, so a
// climbing record never passes one that is exactly as extreme.
WordAndRatioStruct ExtremeWordHeap::Pop() {
    const WordAndRatioStruct top = m_Records.front();
    const WordAndRatioStruct last = m_Records.back();
    m_Records.pop_back();
    const size_t remaining = m_Records.size();
    if (remaining == 0)
        return top;
    size_t hole = 0;
    size_t rightChild = 2;
    for (; rightChild < remaining; rightChild = 2 * hole + 2) {
        const size_t moreExtreme = m_LessExtreme(m_Records[rightChild], m_Records[rightChild - 1])
                                       ? rightChild - 1
                                       : rightChild;
        m_Records[hole] = m_Records[moreExtreme];
        hole = moreExtreme;
    }
    if (rightChild == remaining) {
        m_Records[hole] = m_Records[rightChild - 1];
        hole = rightChild - 1;
    }
    SiftUp(hole, last);
    return top;
}

void ExtremeWordHeap::SiftUp(size_t hole, const WordAndRatioStruct& record) {
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!m_LessExtreme(m_Records[parent], record))
            break;
        m_Records[hole] = m_Records[parent];
        hole = parent;
    }
    m_Records[hole] = record;
}
