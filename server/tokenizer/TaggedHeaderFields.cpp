#include "TaggedHeaderFields.h"

#include <AsciiText.h>

#include <cstring>

namespace {

struct FieldTag {
    const char* name;
    const char* tag;
};

// Senders and recipients share a tag for each side, as do the fields that
// name the program that wrote the message.
constexpr FieldTag kFieldTags[] = {
    {"Subject", "subject:"},
    {"From", "from:"},
    {"Reply-To", "from:"},
    {"Sender", "from:"},
    {"To", "to:"},
    {"Cc", "to:"},
    {"Delivered-To", "delivered-to:"},
    {"Return-Path", "return-path:"},
    {"Received", "received:"},
    {"Content-Type", "content-type:"},
    {"X-Mailer", "mailer:"},
    {"User-Agent", "mailer:"},
};

} // namespace

std::string_view HeaderFieldTag(std::string_view name) {
    for (const FieldTag& field : kFieldTags) {
        if (BPrivate::AsciiEqualsIgnoringCase(name, field.name))
            return field.tag;
    }
    return {};
}

std::string HeaderFieldText(std::string_view name, std::string_view value) {
    std::string text(value);
    if (!BPrivate::AsciiEqualsIgnoringCase(name, "Content-Type"))
        return text;
    const std::string lowered = BPrivate::AsciiLowerCase(value);
    const size_t start = lowered.find("boundary=");
    if (start == std::string::npos)
        return text;
    // The parameter runs to the next ';' outside quotes, or to the end.
    size_t end = start + strlen("boundary=");
    bool quoted = false;
    for (; end < text.size(); end++) {
        if (text[end] == '"')
            quoted = !quoted;
        else if (text[end] == ';' && !quoted)
            break;
    }
    text.erase(start, end - start);
    return text;
}
