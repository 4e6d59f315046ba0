#include "SubmitCommand.h"

#include "ErrorReporting.h"

#include <Application.h>
#include <Errors.h>
#include <Message.h>

#include <iostream>
#include <string>

namespace {

constexpr bigtime_t kDeliveryTimeout = 1000000;

bool IsPropertyNumber(PropertyNumbersEnum property) {
    return int32(property) >= 0 && property < PN_MAX;
}

// A command aimed at the property, or false (with the bug reported under
// the caller's name) when the property number is out of range.
bool BuildCommand(BMessage& message, PropertyNumbersEnum property, uint32 command,
                  const char* caller) {
    if (!IsPropertyNumber(property)) {
        DisplayErrorMessage((std::string(caller) + " bug.").c_str());
        return false;
    }
    message.what = command;
    message.AddSpecifier(g_PropertyNames[property]);
    return true;
}

} // namespace

void SubmitCommand(BMessage& command) {
    const status_t status =
        be_app_messenger.SendMessage(&command, be_app_messenger, kDeliveryTimeout);
    if (status != B_OK)
        std::cerr << "SubmitCommand failed to send a command, code " << status << " ("
                  << StatusText(status) << ").\n";
}

void SubmitCommandString(PropertyNumbersEnum property, uint32 command, const char* value) {
    BMessage message;
    if (!BuildCommand(message, property, command, "SubmitCommandString"))
        return;
    if (value != nullptr)
        message.AddString(g_DataName, value);
    SubmitCommand(message);
}

void SubmitCommandInt32(PropertyNumbersEnum property, uint32 command, int32 value) {
    BMessage message;
    if (!BuildCommand(message, property, command, "SubmitCommandInt32"))
        return;
    message.AddInt32(g_DataName, value);
    SubmitCommand(message);
}

void SubmitCommandBool(PropertyNumbersEnum property, uint32 command, bool value) {
    BMessage message;
    if (!BuildCommand(message, property, command, "SubmitCommandBool"))
        return;
    message.AddBool(g_DataName, value);
    SubmitCommand(message);
}
