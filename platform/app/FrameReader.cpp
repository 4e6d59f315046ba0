/*
 * Turns chunks of bytes of any size into whole frames. Feed fills the header buffer, StartFrame
 * checks it and switches to the payload, and a finished frame goes to the queue that Next empties.
 * The position is kept between calls, so a header or a payload may be split anywhere.
 */
#include "FrameReader.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace BPrivate {

namespace {

bool IsKnownKind(uint32 kind) {
    return kind == kMessageFrame || kind == kDeliveryFrame;
}

} // namespace

status_t MakeFrameHeader(uint32 kind, size_t payloadSize, std::string* header) {
    // Tested before the header is touched, so a refusal leaves the string as it was. The limit,
    // 258 MiB, also fits the uint32 below.
    if (payloadSize > kMaxFramePayload)
        return B_POSIX_EMSGSIZE;
    header->clear();
    AppendUint(header, uint32(payloadSize), 4);
    AppendUint(header, kind, 4);
    return B_OK;
}

status_t FrameReader::Feed(const char* data, size_t size) {
    while (!m_Broken && size > 0) {
        if (!m_InPayload) {
            const size_t taken = std::min(size, kFrameHeaderSize - m_HeaderBytes);
            memcpy(m_Header + m_HeaderBytes, data, taken);
            m_HeaderBytes += taken;
            data += taken;
            size -= taken;
            if (m_HeaderBytes == kFrameHeaderSize && StartFrame() != B_OK)
                m_Broken = true;
        } else {
            const size_t taken = std::min(size, m_PayloadSize - m_Current.payload.size());
            m_Current.payload.append(data, taken);
            data += taken;
            size -= taken;
        }
        // Tested after either branch: a frame with payload length 0 is complete with its header,
        // before another byte comes.
        if (m_InPayload && m_Current.payload.size() == m_PayloadSize) {
            m_Complete.push_back(std::move(m_Current));
            m_Current = Frame();
            m_InPayload = false;
        }
    }
    // Frames completed before a bad header stay in the queue for Next.
    return m_Broken ? B_BAD_DATA : B_OK;
}

status_t FrameReader::StartFrame() {
    m_HeaderBytes = 0;
    m_PayloadSize = uint32(ReadUint(m_Header, 4));
    m_Current.kind = uint32(ReadUint(m_Header + 4, 4));
    if (m_PayloadSize > kMaxFramePayload || !IsKnownKind(m_Current.kind))
        return B_BAD_DATA;
    m_InPayload = true;
    return B_OK;
}

bool FrameReader::Next(Frame* frame) {
    if (m_Complete.empty())
        return false;
    *frame = std::move(m_Complete.front());
    m_Complete.pop_front();
    return true;
}

} // namespace BPrivate
