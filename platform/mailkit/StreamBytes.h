// Moving a message's bytes between a BPositionIO and memory.
#pragma once

#include <DataIO.h>

#include <glib.h>

#include <string_view>

namespace Gullwing::Mail {

// Bytes read from a stream, held in GLib memory so that GMime can take them
// over without a copy.
class MessageBytes {
public:
    MessageBytes() = default;
    ~MessageBytes();
    MessageBytes(const MessageBytes&) = delete;
    MessageBytes& operator=(const MessageBytes&) = delete;

    const char* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

    // Makes room for size bytes, keeping the first Size() of them; false when
    // there is no memory for them.
    bool Reserve(size_t size);
    // Sets the number of bytes held, at most what was reserved.
    void SetSize(size_t size) { m_Size = size; }
    // The room reserved after the bytes held.
    char* SpareSpace() { return m_Data + m_Size; }
    size_t SpareSize() const { return m_Capacity - m_Size; }

    // The bytes as an array that the caller owns; this holds none afterwards.
    GByteArray* TakeArray();

private:
    char* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// Reads up to length bytes from offset start on, stopping early at the end of
// the stream. B_BAD_VALUE for a NULL stream, B_NO_MEMORY when the bytes do not
// fit in memory, B_IO_ERROR for a read that claims more bytes than it was
// asked for, or the stream's own failure.
status_t ReadBytes(BPositionIO* stream, off_t start, uint32 length, MessageBytes* bytes);

// As ReadBytes, but stops after the first empty line, which ends a header.
status_t ReadHeaderBytes(BPositionIO* stream, off_t start, uint32 length, MessageBytes* bytes);

// Writes all of bytes at the stream's position; B_BAD_VALUE for NULL.
status_t WriteBytes(BPositionIO* stream, std::string_view bytes);

} // namespace Gullwing::Mail
