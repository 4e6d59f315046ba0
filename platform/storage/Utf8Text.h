// UTF-8 checks for texts that go into files of other programs' formats.
#pragma once

#include <cstddef>
#include <string_view>

namespace BPrivate {

// The length of the well-formed UTF-8 character at text[at] (1 to 4), or 0
// for a byte that does not start one: overlong forms, surrogates and values
// past U+10FFFF are not well formed.
size_t Utf8CharacterLength(std::string_view text, size_t at);

bool IsValidUtf8(std::string_view text);

} // namespace BPrivate
