#include "FormatText.h"

#include <cstdio>

namespace BPrivate {

void FormatTextV(char* buffer, size_t size, const char* format, va_list arguments) {
    if (size == 0)
        return;
    // vsnprintf leaves the buffer undefined on an encoding error.
    if (vsnprintf(buffer, size, format, arguments) < 0)
        buffer[0] = '\0';
}

} // namespace BPrivate
