// BCursor: a mouse cursor in the original platform's 68-byte one-bit layout:
// byte 0 the size (16), byte 1 the depth (1), bytes 2 and 3 the hot spot's y
// and x, then 32 bytes of colour bits (1 black, 0 white) and 32 bytes of mask
// bits (1 shown, 0 transparent), each in 16 rows of 16 bits, most
// significant bit first. Other sizes and depths are refused.
#pragma once

#include <SupportDefs.h>

#include <array>

class BCursor {
public:
    static constexpr size_t kDataSize = 68;
    static constexpr int32 kSide = 16;

    // cursorData holds at least kDataSize bytes, or is null (B_BAD_VALUE).
    explicit BCursor(const void* cursorData);

    // B_OK, or B_BAD_VALUE for a null, wrongly sized or deep layout.
    status_t InitCheck() const { return m_Status; }
    int32 HotSpotX() const { return m_HotSpotX; }
    int32 HotSpotY() const { return m_HotSpotY; }
    // 32 bytes each, two to a row.
    const uint8* ColourBits() const { return m_Colour.data(); }
    const uint8* MaskBits() const { return m_Mask.data(); }

private:
    status_t m_Status = B_BAD_VALUE;
    int32 m_HotSpotX = 0;
    int32 m_HotSpotY = 0;
    std::array<uint8, 32> m_Colour{};
    std::array<uint8, 32> m_Mask{};
};

// The desktop's own cursor, for BApplication::SetCursor.
extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
