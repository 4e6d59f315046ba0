// printf-style composition into a caller's fixed buffer, the form in which
// the program's messages and error texts are made. A text that does not fit
// is cut; the buffer is never overrun and always ends in a NUL.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace BPrivate {

[[gnu::format(printf, 3, 0)]] void FormatTextV(char* buffer, size_t size, const char* format,
                                               va_list arguments);

} // namespace BPrivate
