// Splitting an mbox file into its messages.
#include "MboxReader.h"

#include <Errors.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace client {

namespace {

// The trailing space matters: it keeps a "From:" header field from passing for a separator.
constexpr std::string_view kFromLine = "From ";
constexpr size_t kBufferSize = 65536;

bool IsFromLine(std::string_view line) {
    return line.substr(0, kFromLine.size()) == kFromLine;
}

bool IsEmptyLine(std::string_view line) {
    return line == "\n" || line == "\r\n";
}

// ">From ", ">>From ", ...
bool IsQuotedFromLine(std::string_view line) {
    // Zero means no '>' at all, and npos a line of nothing else; neither is a quoted From_ line.
    const size_t quotes = line.find_first_not_of('>');
    return quotes != 0 && quotes != std::string_view::npos && IsFromLine(line.substr(quotes));
}

} // namespace

MboxReader::MboxReader(FILE* stream, size_t limit)
    : m_Stream(stream), m_Limit(limit), m_Buffer(kBufferSize) {}

// Gathers one line across as many buffer refills as it takes. A last line without a newline still
// returns true; the call after it returns false.
bool MboxReader::ReadLine() {
    // Enough to tell a From_ line and to exceed the limit.
    const size_t keep = std::max(m_Limit, kFromLine.size() + 2) + 1;
    m_Line.clear();
    bool any = false;
    for (;;) {
        if (m_Position == m_End) {
            m_Position = 0;
            m_End = fread(m_Buffer.data(), 1, m_Buffer.size(), m_Stream);
            if (m_End == 0) {
                if (ferror(m_Stream))
                    m_ReadStatus = StatusFromErrno();
                return any;
            }
        }
        any = true;
        const char* start = m_Buffer.data() + m_Position;
        const size_t available = m_End - m_Position;
        const void* newline = memchr(start, '\n', available);
        const size_t taken =
            newline != nullptr ? size_t(static_cast<const char*>(newline) - start) + 1 : available;
        // Bytes beyond keep are dropped but still consumed and counted, so a huge line costs
        // little memory and the offsets stay exact.
        if (m_Line.size() < keep)
            m_Line.append(start, std::min(taken, keep - m_Line.size()));
        m_Position += taken;
        m_Offset += taken;
        if (newline != nullptr)
            return true;
    }
}

status_t MboxReader::Start() {
    // Set before reading, so the start is checked once: after B_BAD_DATA a further call to Next
    // finds no From_ line and reports the end.
    m_Started = true;
    // An empty stream gives B_OK here with m_HaveFromLine still false, which Next turns into
    // B_ENTRY_NOT_FOUND.
    if (!ReadLine())
        return m_ReadStatus;
    if (!IsFromLine(m_Line))
        return B_BAD_DATA;
    m_HaveFromLine = true;
    m_FromOffset = 0;
    return B_OK;
}

void MboxReader::Keep(MboxMessage* message) const {
    // The rest of a message that is too large is still read, to find the next From_ line, but not
    // stored.
    if (message->tooLarge)
        return;
    const size_t skipped = IsQuotedFromLine(m_Line) ? 1 : 0;
    if (message->text.size() + m_Line.size() - skipped > m_Limit) {
        message->tooLarge = true;
        message->text = std::string();
        return;
    }
    message->text.append(m_Line, skipped);
}

status_t MboxReader::Next(MboxMessage* message) {
    if (!m_Started) {
        const status_t status = Start();
        if (status != B_OK)
            return status;
    }
    if (!m_HaveFromLine)
        return m_ReadStatus != B_OK ? m_ReadStatus : B_ENTRY_NOT_FOUND;
    message->offset = m_FromOffset;
    message->text.clear();
    message->tooLarge = false;
    // Stays false when the stream ends before another From_ line, which makes the following call
    // report the end.
    m_HaveFromLine = false;
    bool afterEmptyLine = false;
    size_t lastLineSize = 0;
    for (;;) {
        // Taken before ReadLine moves m_Offset past the line, since this may be where the next
        // message starts.
        const uint64_t lineOffset = m_Offset;
        if (!ReadLine())
            break;
        if (afterEmptyLine && IsFromLine(m_Line)) {
            m_HaveFromLine = true;
            m_FromOffset = lineOffset;
            break;
        }
        afterEmptyLine = IsEmptyLine(m_Line);
        // An empty line is stored like any other, because only the next line shows whether it
        // separates. If it does, its 1 or 2 bytes are cut off again: "Hi\n\n" becomes "Hi\n".
        lastLineSize = m_Line.size();
        Keep(message);
    }
    // The empty line before the next From_ line, or at the end, separates.
    if (afterEmptyLine && !message->tooLarge)
        message->text.resize(message->text.size() - lastLineSize);
    // After a failed read the message may hold only part of its text, so it counts only with B_OK.
    return m_ReadStatus;
}

} // namespace client
