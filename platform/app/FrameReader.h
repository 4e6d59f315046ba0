// The byte stream of a connection between applications is a sequence of
// frames: a header of 8 bytes, the payload length and the kind, both uint32
// little-endian, then the payload. FrameReader cuts the stream into frames
// as its bytes arrive, holding no more memory than the bytes that came.
#pragma once

#include <SupportDefs.h>

#include <deque>
#include <string>

namespace BPrivate {

constexpr size_t kFrameHeaderSize = 8;
// The longest string that a message between applications carries, such as
// the whole text of a mail message; a frame holds more than a message of the
// largest size (257 MiB) and its addresses take.
constexpr size_t kMaxMessageText = size_t(256) << 20;
constexpr size_t kMaxFramePayload = kMaxMessageText + (size_t(2) << 20);

enum FrameKind : uint32 {
    kMessageFrame = 1,  // a message and its addresses (Envelope.h)
    kDeliveryFrame = 2, // word that a message was delivered, or why not
};

struct Frame {
    uint32 kind = 0;
    std::string payload;
};

// The header of a frame with a payload of that size; B_POSIX_EMSGSIZE when
// the payload is over the limit.
status_t MakeFrameHeader(uint32 kind, size_t payloadSize, std::string* header);

class FrameReader {
public:
    // Takes the next bytes of the stream. B_BAD_DATA at a header of an
    // unknown kind or with a payload over the limit; the stream is broken
    // from there on and the reader takes nothing more.
    status_t Feed(const char* data, size_t size);
    // The next complete frame, in the order of the stream.
    bool Next(Frame* frame);

private:
    status_t StartFrame();

    char m_Header[kFrameHeaderSize];
    size_t m_HeaderBytes = 0;
    bool m_InPayload = false;
    size_t m_PayloadSize = 0;
    Frame m_Current;
    std::deque<Frame> m_Complete;
    bool m_Broken = false;
};

} // namespace BPrivate
