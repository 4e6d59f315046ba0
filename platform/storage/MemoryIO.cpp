/*
 * Treats a caller's fixed buffer as a positioned stream. m_Length marks where the data ends and
 * m_Capacity where the buffer ends; writes and SetSize move the first but never pass the second.
 * The buffer is used in place, so it must outlive the object.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The whole buffer counts as data from the start. A null buffer gets capacity zero, and m_Capacity
// is set from m_Length, so m_Length must be declared before it.
BMemoryIO::BMemoryIO(void* buffer, size_t capacity)
    : m_Buffer(static_cast<char*>(buffer)), m_Length(buffer != nullptr ? capacity : 0),
      m_Capacity(m_Length), m_ReadOnly(false) {}

// The const is cast away to share one pointer member; m_ReadOnly then makes WriteAt and SetSize
// refuse before they touch the buffer.
BMemoryIO::BMemoryIO(const void* buffer, size_t size)
    : m_Buffer(static_cast<char*>(const_cast<void*>(buffer))),
      m_Length(buffer != nullptr ? size : 0), m_Capacity(m_Length), m_ReadOnly(true) {}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size) {
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    if (uint64(position) >= m_Length)
        return 0;
    // With a length of 10, a read of 5 bytes at 8 returns 2.
    size_t count = std::min(size, m_Length - size_t(position));
    memcpy(buffer, m_Buffer + position, count);
    return ssize_t(count);
}

// Writes what fits into the capacity; a gap between the old end and position
// is filled with zeros so that no stale bytes become data.
ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size) {
    if (m_ReadOnly)
        return B_NOT_ALLOWED;
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    if (size == 0)
        return 0;
    // A write that starts at or past the capacity fails, while one that starts before it is cut
    // short: 5 bytes at 8 into a capacity of 10 store 2.
    if (uint64(position) >= m_Capacity)
        return B_DEVICE_FULL;
    size_t start = size_t(position);
    size_t count = std::min(size, m_Capacity - start);
    if (start > m_Length)
        memset(m_Buffer + m_Length, 0, start - m_Length);
    memcpy(m_Buffer + start, buffer, count);
    m_Length = std::max(m_Length, start + count);
    return ssize_t(count);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode) {
    return SeekWithin(m_Position, off_t(m_Length), position, seekMode);
}

status_t BMemoryIO::SetSize(off_t size) {
    if (m_ReadOnly)
        return B_NOT_ALLOWED;
    if (size < 0)
        return B_BAD_VALUE;
    if (uint64(size) > m_Capacity)
        return B_DEVICE_FULL;
    // Growing exposes bytes that may be left from before a shrink, so they are zeroed.
    if (size_t(size) > m_Length)
        memset(m_Buffer + m_Length, 0, size_t(size) - m_Length);
    m_Length = size_t(size);
    return B_OK;
}

status_t BMemoryIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(m_Length);
    return B_OK;
}
