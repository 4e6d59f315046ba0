// Editing a message's header.
#include "HeaderEditing.h"

#include <algorithm>
#include <strings.h>

namespace client {

namespace {

// One line of the message: its text without the line ending, and where the
// next line starts.
struct Line {
    std::string_view text;
    size_t next;
};

Line LineAt(std::string_view message, size_t start) {
    const size_t newline = message.find('\n', start);
    if (newline == std::string_view::npos)
        return {message.substr(start), message.size()};
    size_t end = newline;
    if (end > start && message[end - 1] == '\r')
        end--;
    return {message.substr(start, end - start), newline + 1};
}

// The field's name when the line begins a field: printable characters but
// the colon, then perhaps blanks (an old form), then the colon.
std::optional<std::string_view> FieldName(std::string_view line) {
    const size_t nameEnd = std::find_if(line.begin(), line.end(),
                                        [](char c) { return c <= ' ' || c > '~' || c == ':'; }) -
                           line.begin();
    if (nameEnd == 0)
        return std::nullopt;
    const size_t colon = line.find_first_not_of(" \t", nameEnd);
    if (colon == std::string_view::npos || line[colon] != ':')
        return std::nullopt;
    return line.substr(0, nameEnd);
}

bool IsContinuation(std::string_view line) {
    return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

bool IsNamed(std::string_view name, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [name](const std::string& other) {
        return other.size() == name.size() &&
               strncasecmp(other.data(), name.data(), name.size()) == 0;
    });
}

// The ending of the message's first line that has one; a line feed when
// none has.
std::string_view LineEnding(std::string_view message) {
    const size_t newline = message.find('\n');
    if (newline != std::string_view::npos && newline > 0 && message[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

} // namespace

std::optional<std::string> EditHeader(std::string_view message,
                                      const std::vector<std::string>& removed,
                                      const std::vector<HeaderField>& added) {
    size_t position = 0;
    if (message.substr(0, 5) == "From ")
        position = LineAt(message, 0).next;
    const Line first = LineAt(message, position);
    if (position >= message.size() || (!first.text.empty() && !FieldName(first.text)))
        return std::nullopt;

    std::string edited(message.substr(0, position));
    edited.reserve(message.size() + 256);
    bool dropping = false; // within a field that is taken out
    while (position < message.size()) {
        const Line line = LineAt(message, position);
        if (line.text.empty())
            break;
        if (!IsContinuation(line.text)) {
            // A line that is no field (a fold without its blank, say) stays.
            const std::optional<std::string_view> name = FieldName(line.text);
            dropping = name && IsNamed(*name, removed);
        }
        if (!dropping)
            edited.append(message.substr(position, line.next - position));
        position = line.next;
    }

    const std::string_view ending = LineEnding(message);
    // A header that runs to the end of the message without a line ending
    // keeps it so: each added field then begins with one.
    const bool openLine = !edited.empty() && edited.back() != '\n' && position == message.size();
    for (const HeaderField& field : added) {
        if (openLine)
            edited.append(ending);
        edited.append(field.name).append(": ").append(field.value);
        if (!openLine)
            edited.append(ending);
    }
    edited.append(message.substr(position));
    return edited;
}

} // namespace client
