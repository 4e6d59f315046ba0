// Editing the header of a mail message as it arrived: fields added at the
// end of the header, before the empty line, in the message's own line
// ending, and fields of given names taken out with their continuation
// lines. Everything else keeps its bytes. The header runs from the start of
// the message (after a leading mbox "From " line) to the first empty line or
// the end, as mail delivery agents take it; a line in it that is neither a
// field ("Name: value") nor a continuation of one stays where it is. A
// message whose first line is neither empty nor a field has no header, and
// is not edited.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

struct HeaderField {
    std::string name;
    std::string value;
};

// The message with every field named as one of removed (letter case aside)
// taken out and the added fields at the end of its header, one line each;
// std::nullopt when the message has no header.
std::optional<std::string> EditHeader(std::string_view message,
                                      const std::vector<std::string>& removed,
                                      const std::vector<HeaderField>& added);

} // namespace client
