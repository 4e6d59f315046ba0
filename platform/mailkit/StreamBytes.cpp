#include "StreamBytes.h"

#include <algorithm>

namespace Gullwing::Mail {

namespace {

constexpr size_t kChunkSize = 65536;

// Offset just past the first empty line ("\n\n" or "\n\r\n") that ends at or
// after from, or npos.
size_t HeaderEnd(std::string_view bytes, size_t from) {
    for (size_t i = bytes.find('\n', from); i != std::string_view::npos;
         i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return std::string_view::npos;
}

// Room for the whole message when the stream tells its size, with one byte
// more so that the read that meets the end needs no more room; for one chunk
// otherwise, and for a header, which is mostly a small part of its message.
size_t FirstCapacity(BPositionIO* stream, off_t start, uint32 length, bool headerOnly) {
    off_t size;
    if (headerOnly || stream->GetSize(&size) != B_OK || size <= start)
        return std::min<size_t>(kChunkSize, length);
    return size_t(std::min<uint64>(uint64(size - start) + 1, length));
}

// Reads at the end of bytes into the room reserved there, making room for
// another chunk when there is none: a stream may hold more than it told.
// The number of bytes read, 0 at the end of the stream, or a negative status.
ssize_t ReadMore(BPositionIO* stream, off_t start, uint32 length, MessageBytes* bytes) {
    const size_t have = bytes->Size();
    if (bytes->SpareSize() == 0 && !bytes->Reserve(have + kChunkSize))
        return B_NO_MEMORY;
    const size_t want = std::min<size_t>(bytes->SpareSize(), length - have);
    const ssize_t got = stream->ReadAt(start + off_t(have), bytes->SpareSpace(), want);
    if (got < 0)
        return got;
    // A stream that claims more than it was asked for is broken.
    if (size_t(got) > want)
        return B_IO_ERROR;
    bytes->SetSize(have + size_t(got));
    return got;
}

status_t ReadUntil(BPositionIO* stream, off_t start, uint32 length, bool headerOnly,
                   MessageBytes* bytes) {
    if (stream == nullptr || bytes == nullptr || start < 0)
        return B_BAD_VALUE;
    bytes->SetSize(0);
    if (!bytes->Reserve(FirstCapacity(stream, start, length, headerOnly)))
        return B_NO_MEMORY;
    while (bytes->Size() < length) {
        const size_t had = bytes->Size();
        const ssize_t got = ReadMore(stream, start, length, bytes);
        if (got < 0) {
            bytes->SetSize(0);
            return status_t(got);
        }
        if (headerOnly) {
            // An empty line may start in the last two bytes read before.
            const size_t end =
                HeaderEnd(std::string_view(bytes->Data(), bytes->Size()), had < 2 ? 0 : had - 2);
            if (end != std::string_view::npos) {
                bytes->SetSize(end);
                break;
            }
        }
        if (got == 0)
            break;
    }
    return B_OK;
}

} // namespace

MessageBytes::~MessageBytes() {
    g_free(m_Data);
}

bool MessageBytes::Reserve(size_t size) {
    if (size <= m_Capacity)
        return true;
    // Growing by half again keeps the copies of a long read linear.
    const size_t capacity = std::max(size, m_Capacity + m_Capacity / 2);
    char* data = static_cast<char*>(g_try_realloc(m_Data, capacity));
    if (data == nullptr)
        return false;
    m_Data = data;
    m_Capacity = capacity;
    return true;
}

GByteArray* MessageBytes::TakeArray() {
    GByteArray* array = m_Data != nullptr
                            ? g_byte_array_new_take(reinterpret_cast<guint8*>(m_Data), m_Size)
                            : g_byte_array_new();
    m_Data = nullptr;
    m_Size = 0;
    m_Capacity = 0;
    return array;
}

status_t ReadBytes(BPositionIO* stream, off_t start, uint32 length, MessageBytes* bytes) {
    return ReadUntil(stream, start, length, false, bytes);
}

status_t ReadHeaderBytes(BPositionIO* stream, off_t start, uint32 length, MessageBytes* bytes) {
    return ReadUntil(stream, start, length, true, bytes);
}

status_t WriteBytes(BPositionIO* stream, std::string_view bytes) {
    if (stream == nullptr)
        return B_BAD_VALUE;
    return stream->WriteExactly(bytes.data(), bytes.size());
}

} // namespace Gullwing::Mail
