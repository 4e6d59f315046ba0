// The one line that shows the reply to a scripting command.
#pragma once

#include <ostream>

class BMessage;

// Writes the line for reply and ends it: "Result of command to ...", or
// "Failure of command ..." when its "error" is missing or not 0. A reply
// without "CommandText" (one that no command of the suite gave) writes
// nothing.
void PrintReply(std::ostream& stream, const BMessage& reply);
