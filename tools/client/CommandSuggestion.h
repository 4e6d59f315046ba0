// The nearest command of ChaffwickServer's vocabulary to one that is none of
// its commands, for a hint after a typing mistake: "set Evalute" is near
// "set Evaluate". Words are compared in any letter case, by the number of
// letters typed wrong, missing, extra or swapped with a neighbour; a command
// is suggested only when at most a quarter of what was typed (at least one
// letter) is wrong, and the first row of the table wins a tie.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace client {

// The command as it is typed, "set Evaluate" or "Flush"; empty when the
// command is one of the vocabulary or none is close enough.
std::string SuggestCommand(uint32 command, const char* property);

// The number of one-letter edits (change, insertion, deletion, swap of two
// neighbours) from one text to the other, letter case aside.
size_t EditDistance(const std::string& from, const std::string& to);

} // namespace client
