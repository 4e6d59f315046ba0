// Byte streams: BDataIO (read and write), BPositionIO (with a position and a
// size), and the memory-backed BMemoryIO and BMallocIO.
#pragma once

#include <SupportDefs.h>

#include <vector>

// Read and Write return the number of bytes moved (0 at the end of data), or
// a negative status.
class BDataIO {
public:
    virtual ~BDataIO();
    virtual ssize_t Read(void* buffer, size_t size) = 0;
    virtual ssize_t Write(const void* buffer, size_t size) = 0;

    // Loop over Read/Write until all bytes are moved; data that ends early
    // gives B_IO_ERROR, a failing call its own status.
    status_t ReadExactly(void* buffer, size_t size);
    status_t WriteExactly(const void* buffer, size_t size);
};

// A stream with a current position. Read and Write work at the position and
// advance it; ReadAt and WriteAt leave it alone. Seek takes SEEK_SET,
// SEEK_CUR or SEEK_END and returns the new position or a negative status.
class BPositionIO : public BDataIO {
public:
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;

    virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
    virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
    virtual off_t Seek(off_t position, uint32 seekMode) = 0;
    virtual off_t Position() const = 0;
    virtual status_t SetSize(off_t size);
    virtual status_t GetSize(off_t* size) const;

protected:
    // Moves position as Seek(offset, seekMode) does in a stream that ends at
    // end, and returns the new position; B_BAD_VALUE for an unknown mode, a
    // position before 0 or an overflow, which leave position as it was.
    static off_t SeekWithin(off_t& position, off_t end, off_t offset, uint32 seekMode);
};

// A view of memory that the caller owns: read-only over a const buffer, or
// writable within a fixed capacity. A writable view starts with its whole
// capacity as data; SetSize may shrink it, and writes grow it again up to the
// capacity.
class BMemoryIO : public BPositionIO {
public:
    BMemoryIO(void* buffer, size_t capacity);
    BMemoryIO(const void* buffer, size_t size);

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override { return m_Position; }
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

private:
    char* m_Buffer;
    size_t m_Length;
    size_t m_Capacity;
    off_t m_Position = 0;
    bool m_ReadOnly;
};

// A growable memory stream that owns its bytes. Memory is taken in steps of
// the block size.
class BMallocIO : public BPositionIO {
public:
    BMallocIO();

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override { return m_Position; }
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

    void SetBlockSize(size_t blockSize);
    const void* Buffer() const { return m_Data.data(); }
    size_t BufferLength() const { return m_Length; }

private:
    status_t Reserve(size_t length);

    std::vector<char> m_Data;
    size_t m_Length = 0;
    size_t m_BlockSize = 256;
    off_t m_Position = 0;
};
