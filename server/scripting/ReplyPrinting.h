// The one line that shows the reply to a scripting command.
#pragma once

#include <ostream>
#include <string>

class BMessage;

// Writes the line for reply and ends it: "Result of command to ...", or
// "Failure of command ..." when its "error" is missing or not 0. A reply
// without "CommandText" (one that no command of the suite gave) writes
// nothing.
void PrintReply(std::ostream& stream, const BMessage& reply);

// Writes only the result of a successful reply, as its line shows it: a
// quoted string, a number, true or false, or "just plain success".
void PrintResultValue(std::ostream& stream, const BMessage& reply);

// Appends value as a stream in its default format shows it (six significant
// digits, as printf's "%g"), without the stream's cost.
void AppendNumber(std::string* text, float value);
