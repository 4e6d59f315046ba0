// The messages of an mbox file, one at a time. A message begins with a
// "From " line at the start of the file or after an empty line (CR LF ends
// a line too); that line is not part of the message, nor is the empty line
// before the next one. Lines that read ">From ", ">>From " and so on lose
// one '>', as mboxrd writers quote them (in an mboxo file, where only
// "From " was quoted, this gives back the same lines). A "From " line
// within a paragraph is text of the message.
#pragma once

#include <SupportDefs.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace client {

struct MboxMessage {
    uint64_t offset = 0; // of its "From " line in the file
    std::string text;
    bool tooLarge = false; // its text exceeded the limit and was dropped
};

class MboxReader {
public:
    // Reads stream from where it stands; a message of more than limit bytes
    // is reported as too large, without its text.
    MboxReader(FILE* stream, size_t limit);
    MboxReader(const MboxReader&) = delete;
    MboxReader& operator=(const MboxReader&) = delete;

    // B_OK with the next message; B_ENTRY_NOT_FOUND after the last (an
    // empty file has none); B_BAD_DATA when the stream does not begin with
    // a "From " line; or the status of a failed read.
    status_t Next(MboxMessage* message);

    // The bytes read so far.
    uint64_t Offset() const { return m_Offset; }

private:
    // The next line with its line end; false at the end of the stream.
    bool ReadLine();
    status_t Start();
    // Adds the line to the message, less one '>' of a quoted "From ".
    void Keep(MboxMessage* message) const;

    FILE* m_Stream;
    size_t m_Limit;
    std::vector<char> m_Buffer;
    size_t m_Position = 0; // of the first unread byte in m_Buffer
    size_t m_End = 0;
    std::string m_Line; // cut short past the limit, which it then exceeds
    uint64_t m_Offset = 0;
    bool m_Started = false;
    bool m_HaveFromLine = false; // m_Line holds the next message's From_ line
    uint64_t m_FromOffset = 0;
    status_t m_ReadStatus = B_OK;
};

} // namespace client
