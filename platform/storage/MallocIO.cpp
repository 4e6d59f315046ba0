/*
 * Keeps a growing stream of bytes in memory. m_Length is the length of the data, while the size of
 * m_Data is the room reserved for it; bytes between the two may be stale, so WriteAt and SetSize
 * zero them before they become data. Both call Reserve before they touch the buffer, since growing
 * may move it.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

BMallocIO::BMallocIO() = default;

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size) {
    // The const pointer selects the read-only BMemoryIO, and passing m_Length keeps reserved bytes
    // out of reach.
    return BMemoryIO(static_cast<const void*>(m_Data.data()), m_Length)
        .ReadAt(position, buffer, size);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size) {
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    if (size == 0)
        return 0;
    // The end must stay a valid position.
    off_t end;
    if (size > size_t(SSIZE_MAX) || __builtin_add_overflow(position, off_t(size), &end))
        return B_BAD_VALUE;
    status_t status = Reserve(size_t(end));
    if (status != B_OK)
        return status;
    size_t start = size_t(position);
    // With 3 bytes of data, a write of 2 bytes at 5 zeroes bytes 3 and 4 and makes the length 7.
    if (start > m_Length)
        memset(m_Data.data() + m_Length, 0, start - m_Length);
    memcpy(m_Data.data() + start, buffer, size);
    m_Length = std::max(m_Length, size_t(end));
    return ssize_t(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode) {
    return SeekWithin(m_Position, off_t(m_Length), position, seekMode);
}

status_t BMallocIO::SetSize(off_t size) {
    if (size < 0)
        return B_BAD_VALUE;
    status_t status = Reserve(size_t(size));
    if (status != B_OK)
        return status;
    // Bytes beyond the old end may be left over from before a shrink.
    if (size_t(size) > m_Length)
        memset(m_Data.data() + m_Length, 0, size_t(size) - m_Length);
    // Shrinking changes just the length; the room stays reserved.
    m_Length = size_t(size);
    return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(m_Length);
    return B_OK;
}

void BMallocIO::SetBlockSize(size_t blockSize) {
    // Reserve divides by the block size, so it must not be zero.
    m_BlockSize = std::max<size_t>(blockSize, 1);
}

// Makes room for length bytes, rounded up to whole blocks.
status_t BMallocIO::Reserve(size_t length) {
    if (length <= m_Data.size())
        return B_OK;
    size_t blocks = length / m_BlockSize + (length % m_BlockSize != 0 ? 1 : 0);
    // Keeps the product below from overflowing and resize from throwing length_error, which the
    // handler does not catch. With blocks of 256 bytes, a length of 300 needs 2 blocks, or 512
    // bytes.
    if (blocks > m_Data.max_size() / m_BlockSize)
        return B_NO_MEMORY;
    try {
        m_Data.resize(blocks * m_BlockSize);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}
