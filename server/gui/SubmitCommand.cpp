/*
 * Turns a property number and a typed value into a scripting message and posts it to the
 * application. The three typed functions differ only in the lambda that adds the value; the range
 * check, the specifier and the sending are shared. Callers get no result back, since replies go to
 * the application and a failed delivery is only logged.
 */
#include "SubmitCommand.h"

#include "ErrorReporting.h"

#include <Application.h>
#include <Errors.h>
#include <Message.h>

#include <functional>
#include <iostream>
#include <string>

namespace {

constexpr bigtime_t kDeliveryTimeout = 1000000;

// The number indexes g_PropertyNames, so PN_MAX itself is already out of range. The cast lets a
// negative value be caught even if the enumeration is unsigned.
bool IsPropertyNumber(PropertyNumbersEnum property) {
    return int32(property) >= 0 && property < PN_MAX;
}

// Submits a command aimed at the property, with the value that addValue
// puts in; a property number out of range is reported as a bug of caller.
void SubmitWithValue(PropertyNumbersEnum property, uint32 command, const char* caller,
                     const std::function<void(BMessage&)>& addValue) {
    if (!IsPropertyNumber(property)) {
        DisplayErrorMessage((std::string(caller) + " bug.").c_str());
        return;
    }
    BMessage message(command);
    message.AddSpecifier(g_PropertyNames[property]);
    addValue(message);
    SubmitCommand(message);
}

} // namespace

void SubmitCommand(BMessage& command) {
    // B_OK means only that the message was delivered; the command may still fail later, when the
    // application handles it.
    const status_t status =
        be_app_messenger.SendMessage(&command, be_app_messenger, kDeliveryTimeout);
    if (status != B_OK)
        std::cerr << "SubmitCommand failed to send a command, code " << status << " ("
                  << StatusText(status) << ").\n";
}

void SubmitCommandString(PropertyNumbersEnum property, uint32 command, const char* value) {
    SubmitWithValue(property, command, "SubmitCommandString", [value](BMessage& message) {
        // An empty text is still added as data; only a null pointer leaves it out.
        if (value != nullptr)
            message.AddString(g_DataName, value);
    });
}

void SubmitCommandInt32(PropertyNumbersEnum property, uint32 command, int32 value) {
    SubmitWithValue(property, command, "SubmitCommandInt32",
                    [value](BMessage& message) { message.AddInt32(g_DataName, value); });
}

void SubmitCommandBool(PropertyNumbersEnum property, uint32 command, bool value) {
    SubmitWithValue(property, command, "SubmitCommandBool",
                    [value](BMessage& message) { message.AddBool(g_DataName, value); });
}
