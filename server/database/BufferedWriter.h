// BufferedWriter: output to a file descriptor gathered in a large buffer, as
// a fully buffered stdio stream gathers it: the buffer is written out when
// it is full and more bytes come, and the rest by Flush.
//
// Limits: after a failed call nothing more is written; errno tells why.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string_view>

class BufferedWriter {
public:
    BufferedWriter(int fd, size_t bufferSize);

    // False when a write of the buffer failed.
    bool Add(std::string_view bytes);
    bool Flush();

    // The bytes given to Add so far.
    uint64 Added() const { return m_Added; }
    // The bytes that reached the file.
    uint64 Written() const { return m_Written; }

private:
    bool WriteBuffer();

    int m_FD;
    size_t m_Size;
    std::unique_ptr<char[]> m_Buffer;
    size_t m_Used = 0;
    uint64 m_Added = 0;
    uint64 m_Written = 0;
    bool m_Failed = false;
};
