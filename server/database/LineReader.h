// LineReader: the lines of a file as fgets() with a buffer of a given size
// takes them, read in large pieces: each line up to and including its line
// feed, a longer one in pieces of one byte less than that size, and the last
// line also without a line feed.
//
// Limits: the views stay valid until the next call of Next.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string_view>

class LineReader {
public:
    // lineBufferSize as fgets() takes it: at least 2.
    LineReader(int fd, size_t lineBufferSize);

    // The next line, or false at the end of the file or on a read error.
    bool Next(std::string_view& line);
    // The error of the read that failed; 0 at the end of the file.
    int Error() const { return m_Error; }

private:
    // Reads more after the bytes not yet taken; false at the end of the file
    // or on an error.
    bool Fill();

    int m_FD;
    size_t m_LongestLine;
    size_t m_Capacity;
    std::unique_ptr<char[]> m_Buffer;
    size_t m_Begin = 0; // the first byte not yet taken
    size_t m_End = 0;
    bool m_AtEnd = false;
    int m_Error = 0;
};
