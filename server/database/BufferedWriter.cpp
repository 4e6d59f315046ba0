#include "BufferedWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

BufferedWriter::BufferedWriter(int fd, size_t bufferSize)
    : m_FD(fd), m_Size(bufferSize), m_Buffer(new char[bufferSize]) {}

bool BufferedWriter::Add(std::string_view bytes) {
    m_Added += bytes.size();
    while (!m_Failed) {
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
    size_t done = 0;
    while (done < m_Used) {
        const ssize_t written = write(m_FD, m_Buffer.get() + done, m_Used - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = 0;
            m_Failed = true;
            return false;
        }
        done += size_t(written);
        m_Written += uint64(written);
    }
    m_Used = 0;
    return true;
}
