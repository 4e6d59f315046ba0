#include "ErrorText.h"

#include <cstdarg>
#include <cstdio>

void SetErrorText(char* errorMessage, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(errorMessage, g_ErrorTextSize, format, arguments);
    va_end(arguments);
}
