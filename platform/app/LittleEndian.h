// Unsigned integers of 1 to 8 bytes in little-endian order, as the frames and
// envelopes of the cross-process messaging carry them. The caller checks
// that the bytes are there.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

inline void AppendUint(std::string* bytes, uint64 value, int size) {
    for (int i = 0; i < size; i++)
        bytes->push_back(char((value >> (8 * i)) & 0xff));
}

inline uint64 ReadUint(const char* bytes, int size) {
    uint64 value = 0;
    for (int i = 0; i < size; i++)
        value |= uint64(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

} // namespace BPrivate
