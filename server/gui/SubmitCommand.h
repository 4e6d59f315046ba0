// The window's way of giving the application a command: a scripting message
// sent through the application's messenger without waiting for its reply,
// exactly as another program would send it.
#pragma once

#include "PropertyTable.h"

#include <SupportDefs.h>

class BMessage;

// Sends command to the application, with the application as the reply
// target and a delivery time-out of one second; a failure to send is written
// to the standard error stream.
void SubmitCommand(BMessage& command);

// Builds a command whose what is command, aimed directly at the property,
// with value as its "data" (the string form adds no "data" for a null text),
// and submits it. A property number out of range sends nothing and reports
// a bug.
void SubmitCommandString(PropertyNumbersEnum property, uint32 command, const char* value);
void SubmitCommandInt32(PropertyNumbersEnum property, uint32 command, int32 value);
void SubmitCommandBool(PropertyNumbersEnum property, uint32 command, bool value);
