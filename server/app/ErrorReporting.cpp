#include "ErrorReporting.h"

#include "Globals.h"

#include <Errors.h>

#include <cstdio>
#include <iostream>

namespace {

constexpr size_t kCompositionBufferSize = 2524;

} // namespace

void DisplayErrorMessage(const char* message, int32 errorNumber, const char* title) {
    if (title == nullptr)
        title = "ChaffwickServer Error Message";
    if (message == nullptr)
        message = errorNumber != 0 ? "Something went wrong" : "No error, no message, why bother?";

    char text[kCompositionBufferSize];
    if (errorNumber != 0) {
        // snprintf cuts a text that does not fit rather than overrun the buffer.
        snprintf(text, sizeof(text), "%s, error code $%X/%d (%s) has occured.", message,
                 unsigned(errorNumber), int(errorNumber), StatusText(errorNumber));
    } else {
        snprintf(text, sizeof(text), "%s", message);
    }

    // Without an interface kit there is no alert to show; until there is,
    // window-mode messages go to the standard error stream as well.
    std::cerr << title << ": " << text << std::endl;
}
