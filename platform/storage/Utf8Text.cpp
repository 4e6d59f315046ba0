/*
 * Decodes one character at a time and accepts it only if its value needs that many bytes;
 * IsValidUtf8 steps through a text by the lengths found.
 */
#include "Utf8Text.h"

#include <cstdint>

namespace BPrivate {

// at must lie inside text, since the lead byte is read without a check.
size_t Utf8CharacterLength(std::string_view text, size_t at) {
    const uint8_t lead = uint8_t(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length;
    uint32_t value;
    uint32_t smallest;
    if ((lead & 0xe0) == 0xc0) {
        length = 2, value = lead & 0x1f, smallest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, value = lead & 0x0f, smallest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; i++) {
        const uint8_t next = uint8_t(text[at + i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3f);
    }
    const bool surrogate = value >= 0xd800 && value <= 0xdfff;
    // The bytes C0 80 decode to 0, below the 0x80 where two-byte forms begin, so they give 0.
    return value >= smallest && value <= 0x10ffff && !surrogate ? length : 0;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8CharacterLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace BPrivate
