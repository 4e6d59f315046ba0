/*
 * Formats error texts with printf-style arguments; errorMessage must hold g_ErrorTextSize bytes.
 */
#include "ErrorText.h"

#include <FormatText.h>

#include <cstdarg>

void SetErrorText(char* errorMessage, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(errorMessage, g_ErrorTextSize, format, arguments);
    va_end(arguments);
}
