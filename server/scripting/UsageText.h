// The program's usage text: a banner, an introduction to the command line and
// one help entry per row of the scripting property table.
#pragma once

#include <ostream>

// Writes the whole usage text; returns stream.
std::ostream& PrintUsage(std::ostream& stream);

// Writes text word-wrapped into lines of at most 78 characters, broken at
// white space; a run of 79 or more characters without white space is cut
// into pieces of 79. White space at the start of the text and of every line
// is dropped. Every line is ended and the stream flushed.
void WrapTextToStream(std::ostream& stream, const char* text);
