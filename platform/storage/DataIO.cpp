#include "DataIO.h"

#include <cstdio>

namespace {

// Calls transfer(done, remaining) until size bytes have moved; data that ends
// early gives B_IO_ERROR, a failing call its own status.
template <typename Transfer> status_t TransferExactly(size_t size, Transfer transfer) {
    size_t done = 0;
    while (done < size) {
        ssize_t result = transfer(done, size - done);
        if (result < 0)
            return status_t(result);
        if (result == 0)
            return B_IO_ERROR;
        done += size_t(result);
    }
    return B_OK;
}

// Calls transfer(position) at the stream's position and moves the position
// past the bytes it moved.
template <typename Transfer> ssize_t TransferAtPosition(BPositionIO& stream, Transfer transfer) {
    off_t position = stream.Position();
    if (position < 0)
        return position;
    ssize_t result = transfer(position);
    if (result > 0)
        stream.Seek(position + result, SEEK_SET);
    return result;
}

} // namespace

BDataIO::~BDataIO() = default;

status_t BDataIO::ReadExactly(void* buffer, size_t size) {
    char* bytes = static_cast<char*>(buffer);
    return TransferExactly(
        size, [&](size_t done, size_t remaining) { return Read(bytes + done, remaining); });
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size) {
    const char* bytes = static_cast<const char*>(buffer);
    return TransferExactly(
        size, [&](size_t done, size_t remaining) { return Write(bytes + done, remaining); });
}

ssize_t BPositionIO::Read(void* buffer, size_t size) {
    return TransferAtPosition(*this,
                              [&](off_t position) { return ReadAt(position, buffer, size); });
}

ssize_t BPositionIO::Write(const void* buffer, size_t size) {
    return TransferAtPosition(*this,
                              [&](off_t position) { return WriteAt(position, buffer, size); });
}

status_t BPositionIO::SetSize(off_t) {
    return B_UNSUPPORTED;
}

// Finds the end by seeking there and back; the stream's position is the same
// afterwards, so this counts as not changing it.
status_t BPositionIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    BPositionIO* self = const_cast<BPositionIO*>(this);
    off_t position = Position();
    if (position < 0)
        return status_t(position);
    off_t end = self->Seek(0, SEEK_END);
    self->Seek(position, SEEK_SET);
    if (end < 0)
        return status_t(end);
    *size = end;
    return B_OK;
}

off_t BPositionIO::SeekWithin(off_t& position, off_t end, off_t offset, uint32 seekMode) {
    off_t base;
    switch (seekMode) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = position;
        break;
    case SEEK_END:
        base = end;
        break;
    default:
        return B_BAD_VALUE;
    }
    off_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return B_BAD_VALUE;
    position = target;
    return target;
}
