#include "DataIO.h"

#include <cstdio>

BDataIO::~BDataIO() = default;

status_t BDataIO::ReadExactly(void* buffer, size_t size) {
    char* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t result = Read(bytes, size);
        if (result < 0)
            return status_t(result);
        if (result == 0)
            return B_IO_ERROR;
        bytes += result;
        size -= size_t(result);
    }
    return B_OK;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size) {
    const char* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        ssize_t result = Write(bytes, size);
        if (result < 0)
            return status_t(result);
        if (result == 0)
            return B_IO_ERROR;
        bytes += result;
        size -= size_t(result);
    }
    return B_OK;
}

ssize_t BPositionIO::Read(void* buffer, size_t size) {
    off_t position = Position();
    if (position < 0)
        return position;
    ssize_t result = ReadAt(position, buffer, size);
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size) {
    off_t position = Position();
    if (position < 0)
        return position;
    ssize_t result = WriteAt(position, buffer, size);
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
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

off_t BPositionIO::SeekTarget(off_t current, off_t end, off_t offset, uint32 seekMode) {
    off_t base;
    switch (seekMode) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = current;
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
    return target;
}
