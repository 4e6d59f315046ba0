// Conversion of text in a declared character set into UTF-8 that loses no
// text: bytes that the declared set cannot read, or text in an unknown set,
// are read as UTF-8 where they form it and as Windows-1252 otherwise.
#pragma once

#include <string>

namespace Gullwing::Mail {

// charset may be NULL or empty (no declared set). The labels US-ASCII,
// UTF-8, ISO-8859-1 and Windows-1252 all take the fallback reading directly:
// mail so labelled is in practice often UTF-8 or Windows-1252 whatever the
// label says. Bytes that are UTF-8 already come back as they are, without a
// copy.
std::string ConvertToUtf8(std::string bytes, const char* charset);

} // namespace Gullwing::Mail
