#include "ErrorReporting.h"

#include "Globals.h"

#include <Alert.h>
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

    // A program run from a shell or unattended never waits on a dialog.
    if (g_CommandLineMode || g_ServerMode || g_QuietStart) {
        std::cerr << title << ": " << text << std::endl;
        return;
    }
    (new BAlert(title, text, "Acknowledge", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT))
        ->Go();
}
