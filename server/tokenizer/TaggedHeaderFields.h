// The header fields whose words the Precise profile reads, and the tag that
// each field's words carry, so that "free" in a subject and "free" in a body
// are two words. Every other field, and every field name, is left out: the
// relays, list servers and X- fields of a header say more about the path a
// message took than about what it is, and outweighed short bodies.
#pragma once

#include <string>
#include <string_view>

// The tag for the words of a field of this name (in any case), such as
// "subject:"; empty for a field that is not read.
std::string_view HeaderFieldTag(std::string_view name);

// The part of a field's value whose words are read: all of it, except that
// a Content-Type loses its boundary parameter, whose random words spam and
// genuine mail share by chance.
std::string HeaderFieldText(std::string_view name, std::string_view value);
