// How a line on the standard error stream shows the text of a scripting
// command. The text of a string command holds a whole message, up to hundreds
// of megabytes, which would flood the stream and the logs that keep it; such a
// line quotes the first kilobyte and gives the full length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kQuotedCommandBytes = 1024;

// The text itself when it is short; otherwise its first kQuotedCommandBytes,
// then "... (LENGTH bytes)".
std::string CommandTextExcerpt(std::string_view text);
