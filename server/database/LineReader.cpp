/*
 * Splits a descriptor's bytes into lines, given out as views into one buffer. Next calls Fill when
 * the unread bytes hold no complete line. Fill moves them to the front, so a view holds only until
 * the next call.
 */
#include "LineReader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kReadSize = 1 << 20;

} // namespace

// As with fgets, a size of 10240 allows lines of 10239 bytes.
LineReader::LineReader(int fd, size_t lineBufferSize)
    : m_FD(fd), m_LongestLine(lineBufferSize - 1), m_Capacity(kReadSize + m_LongestLine),
      m_Buffer(new char[m_Capacity]) {}

bool LineReader::Next(std::string_view& line) {
    for (;;) {
        const char* begin = m_Buffer.get() + m_Begin;
        const size_t available = m_End - m_Begin;
        const size_t searched = std::min(available, m_LongestLine);
        const void* lineFeed = memchr(begin, '\n', searched);
        size_t length = 0;
        if (lineFeed != nullptr)
            length = size_t(static_cast<const char*>(lineFeed) - begin) + 1;
        else if (searched == m_LongestLine || (m_AtEnd && available > 0))
            length = searched;
        else if (m_AtEnd || !Fill())
            return false;
        // Zero here means Fill brought more bytes, so the scan starts again.
        if (length > 0) {
            line = std::string_view(begin, length);
            m_Begin += length;
            return true;
        }
    }
}

bool LineReader::Fill() {
    // What is left is shorter than the longest line, so it and a whole
    // piece fit.
    memmove(m_Buffer.get(), m_Buffer.get() + m_Begin, m_End - m_Begin);
    m_End -= m_Begin;
    m_Begin = 0;
    for (;;) {
        const ssize_t got = read(m_FD, m_Buffer.get() + m_End, m_Capacity - m_End);
        if (got > 0) {
            m_End += size_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        m_AtEnd = true;
        m_Error = got < 0 ? errno : 0;
        // End of file still yields an unfinished last line; an error stops at once.
        return got == 0 && m_End > 0;
    }
}
