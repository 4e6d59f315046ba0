// Fixed-width types, status codes and small helpers shared by every kit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;

using status_t = int32;
using bigtime_t = int64; // microseconds
using type_code = uint32;
using perform_code = uint32;
using thread_id = int32;
using team_id = int32;

// A four-character constant such as 'CSTR' as a 32-bit value.
constexpr uint32 FourCC(char a, char b, char c, char d) {
    return (uint32(uint8(a)) << 24) | (uint32(uint8(b)) << 16) | (uint32(uint8(c)) << 8) |
           uint32(uint8(d));
}

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

#include "Errors.h"
