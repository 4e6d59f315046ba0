// A program's plain usage text as the body of a manual page: the page shows
// the text's words as the program prints them, laid out for any width.
// Blank lines part paragraphs; an option row ("  --name ARG   what it does")
// becomes a tagged paragraph; a line ends in a break unless it is a piece of
// a paragraph wrapped at 78 columns, and the first line of a paragraph that
// breaks there is its heading, in bold; a line that begins with white space
// keeps it.
//
// Limits: the text is taken as lines of ASCII; tabs count as one column.
#pragma once

#include <string>
#include <string_view>

namespace manual {

// line as roff text: backslashes as \e, hyphens as \-, and a leading dot or
// apostrophe behind \&, so that no byte of it is read as a request.
std::string EscapedForRoff(std::string_view line);

// text as roff source lines, each ended by a newline.
std::string UsageToRoff(std::string_view text);

} // namespace manual
