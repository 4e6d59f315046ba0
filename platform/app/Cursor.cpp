// BCursor: the 68-byte layout taken apart.
#include "Cursor.h"

#include <algorithm>

namespace {

constexpr uint8 kSizeByte = 16;
constexpr uint8 kDepthByte = 1;
constexpr size_t kHeaderSize = 4;

// The sentinel that stands for the desktop's cursor; it holds no image.
const BCursor s_SystemDefault(nullptr);

} // namespace

const BCursor* B_CURSOR_SYSTEM_DEFAULT = &s_SystemDefault;

BCursor::BCursor(const void* cursorData) {
    if (cursorData == nullptr) {
        return;
    }
    const auto* bytes = static_cast<const uint8*>(cursorData);
    if (bytes[0] != kSizeByte || bytes[1] != kDepthByte) {
        return;
    }
    m_HotSpotY = bytes[2];
    m_HotSpotX = bytes[3];
    if (m_HotSpotX >= kSide || m_HotSpotY >= kSide) {
        return;
    }
    const uint8* colour = bytes + kHeaderSize;
    std::copy(colour, colour + m_Colour.size(), m_Colour.begin());
    const uint8* mask = colour + m_Colour.size();
    std::copy(mask, mask + m_Mask.size(), m_Mask.begin());
    m_Status = B_OK;
}
