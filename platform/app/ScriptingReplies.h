// The platform's own answers to scripting messages: to one that no handler
// takes, and to the properties that every handler and the application answer.
#pragma once

#include <SupportDefs.h>

class BMessage;
struct property_info;

namespace BPrivate {

// Replies B_MESSAGE_NOT_UNDERSTOOD with the int32 "error" and the string
// "message".
void ReplyNotUnderstood(BMessage* message, status_t error, const char* text);

// Replies B_REPLY with the string "result" and the int32 "error" B_OK.
void ReplyResult(BMessage* message, const char* result);

// The row of properties that the current specifier of message names and its
// command accepts; -1 for none.
int32 MatchCurrentSpecifier(BMessage* message, property_info* properties);

} // namespace BPrivate
