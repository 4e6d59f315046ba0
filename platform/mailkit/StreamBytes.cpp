#include "StreamBytes.h"

#include <algorithm>
#include <new>

namespace Gullwing::Mail {

namespace {

constexpr size_t kChunkSize = 65536;

// Offset just past the first empty line ("\n\n" or "\n\r\n") that ends at or
// after from, or npos.
size_t HeaderEnd(const std::string& bytes, size_t from) {
    for (size_t i = bytes.find('\n', from); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return std::string::npos;
}

status_t ReadUntil(BPositionIO* stream, off_t start, uint32 length, bool headerOnly,
                   std::string* bytes) {
    if (stream == nullptr || bytes == nullptr || start < 0)
        return B_BAD_VALUE;
    bytes->clear();
    try {
        while (bytes->size() < length) {
            size_t have = bytes->size();
            size_t want = std::min<size_t>(kChunkSize, length - have);
            bytes->resize(have + want);
            ssize_t got = stream->ReadAt(start + off_t(have), bytes->data() + have, want);
            if (got < 0)
                return status_t(got);
            bytes->resize(have + size_t(got));
            if (headerOnly) {
                // An empty line may start in the last two bytes already read.
                size_t end = HeaderEnd(*bytes, have < 2 ? 0 : have - 2);
                if (end != std::string::npos) {
                    bytes->resize(end);
                    break;
                }
            }
            if (got == 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        bytes->clear();
        return B_NO_MEMORY;
    }
    return B_OK;
}

} // namespace

status_t ReadBytes(BPositionIO* stream, off_t start, uint32 length, std::string* bytes) {
    return ReadUntil(stream, start, length, false, bytes);
}

status_t ReadHeaderBytes(BPositionIO* stream, off_t start, uint32 length, std::string* bytes) {
    return ReadUntil(stream, start, length, true, bytes);
}

status_t WriteBytes(BPositionIO* stream, std::string_view bytes) {
    if (stream == nullptr)
        return B_BAD_VALUE;
    return stream->WriteExactly(bytes.data(), bytes.size());
}

} // namespace Gullwing::Mail
