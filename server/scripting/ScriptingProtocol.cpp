// The scripting suite of the application: which messages are its commands,
// which property names it claims, and how it describes itself to clients.
#include "CWKApp.h"
#include "PropertyTable.h"

#include <AppDefs.h>
#include <Message.h>
#include <PropertyInfo.h>

namespace {

// The row whose command is the message's what-code and whose name is the
// property of its current, direct specifier; null when there is none.
property_info* MatchingRow(const BMessage* message) {
    int32 index = 0;
    int32 form = 0;
    const char* property = nullptr;
    if (message->GetCurrentSpecifier(&index, nullptr, &form, &property) != B_OK ||
        form != B_DIRECT_SPECIFIER || property == nullptr)
        return nullptr;
    return FindScriptingRow(message->what, property);
}

} // namespace

void CWKApp::MessageReceived(BMessage* message) {
    property_info* row = MatchingRow(message);
    if (row != nullptr) {
        ProcessScriptingMessage(message, row);
        return;
    }
    BApplication::MessageReceived(message);
}

// Only the name is looked at: a property paired with a command it does not
// take still comes here, and MessageReceived passes it on.
BHandler* CWKApp::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                   const char* property) {
    if (form == B_DIRECT_SPECIFIER && property != nullptr && FindPropertyNumber(property) >= 0)
        return this;
    return BApplication::ResolveSpecifier(message, index, specifier, form, property);
}

status_t CWKApp::GetSupportedSuites(BMessage* data) {
    const status_t status =
        add_supported_suite(data, g_SuiteName, BPropertyInfo(g_ScriptingPropertyList));
    return status == B_OK ? BApplication::GetSupportedSuites(data) : status;
}
