/*
 * Gathers bytes in a fixed buffer and writes it out when more arrive than fit; Flush must follow
 * the last Add, which can leave bytes behind.
 */
#include "BufferedWriter.h"

#include <SavedFiles.h>

#include <algorithm>
#include <cstring>

BufferedWriter::BufferedWriter(int fd, size_t bufferSize)
    : m_FD(fd), m_Size(bufferSize), m_Buffer(new char[bufferSize]) {}

bool BufferedWriter::Add(std::string_view bytes) {
    m_Added += bytes.size();
    while (!m_Failed) {
        // With size 8 and 6 used, adding 5 bytes copies 2, writes 8, then copies 3.
        const size_t taken = std::min(bytes.size(), m_Size - m_Used);
        memcpy(m_Buffer.get() + m_Used, bytes.data(), taken);
        m_Used += taken;
        bytes.remove_prefix(taken);
        if (bytes.empty())
            return true;
        WriteBuffer();
    }
    return false;
}

bool BufferedWriter::Flush() {
    return !m_Failed && WriteBuffer();
}

bool BufferedWriter::WriteBuffer() {
    size_t written = 0;
    const status_t status =
        BPrivate::WriteAll(m_FD, std::string_view(m_Buffer.get(), m_Used), &written);
    m_Written += written;
    if (status != B_OK) {
        // Failure is final: later Add calls copy nothing and Flush returns false.
        m_Failed = true;
        return false;
    }
    m_Used = 0;
    return true;
}
