// The answer to a scripting message that no handler takes.
#pragma once

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

// Replies B_MESSAGE_NOT_UNDERSTOOD with the int32 "error" and the string
// "message".
void ReplyNotUnderstood(BMessage* message, status_t error, const char* text);

} // namespace BPrivate
