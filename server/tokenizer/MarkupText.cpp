#include "MarkupText.h"

#include <AsciiText.h>

#include <cstring>
#include <iterator>

namespace {

struct Entity {
    const char* name;
    char byte;
};

constexpr Entity kEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
};

// Whether html at position starts with text, without regard to case.
bool StartsWithAt(std::string_view html, size_t position, std::string_view text) {
    return html.size() - position >= text.size() &&
           BPrivate::AsciiEqualsIgnoringCase(html.substr(position, text.size()), text);
}

// Where the text after position resumes once a construct that ends with
// closing is skipped; the end of html when it is never closed.
size_t After(std::string_view html, size_t position, std::string_view closing) {
    const size_t end = html.find(closing, position);
    return end == std::string_view::npos ? html.size() : end + closing.size();
}

// Case-blind search, for the end tags of style and script elements.
size_t AfterEndTag(std::string_view html, size_t position, std::string_view endTag) {
    for (size_t i = position; i < html.size(); i++) {
        if (html[i] == '<' && StartsWithAt(html, i, endTag))
            return After(html, i, ">");
    }
    return html.size();
}

// A '<' opens a tag when a letter, '/', '!' or '?' follows it; any other is
// text, as in "a < b".
bool OpensTag(std::string_view html, size_t position) {
    if (position + 1 >= html.size())
        return false;
    const char next = BPrivate::AsciiToLower(html[position + 1]);
    return (next >= 'a' && next <= 'z') || next == '/' || next == '!' || next == '?';
}

// Skips the tag or comment that starts at the '<' at position.
size_t AfterTag(std::string_view html, size_t position) {
    if (StartsWithAt(html, position, "<!--"))
        return After(html, position + 4, "-->");
    if (StartsWithAt(html, position, "<style"))
        return AfterEndTag(html, position + 1, "</style");
    if (StartsWithAt(html, position, "<script"))
        return AfterEndTag(html, position + 1, "</script");
    return After(html, position, ">");
}

// The byte that the entity at the '&' at position stands for, and where the
// text resumes after it. Unknown and non-ASCII entities are a space.
size_t AfterEntity(std::string_view html, size_t position, char& byte) {
    const size_t semicolon = html.find(';', position);
    byte = ' ';
    if (semicolon == std::string_view::npos || semicolon - position > 10) {
        byte = '&';
        return position + 1;
    }
    const std::string_view name = html.substr(position + 1, semicolon - position - 1);
    if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        unsigned value = 0;
        for (char digit : name.substr(hex ? 2 : 1)) {
            const int digitValue = hex ? BPrivate::HexDigitValue(digit)
                                       : (digit >= '0' && digit <= '9' ? digit - '0' : -1);
            if (digitValue < 0 || value > 0xFFFF)
                return semicolon + 1;
            value = value * (hex ? 16 : 10) + unsigned(digitValue);
        }
        if (value > 0 && value < 0x80)
            byte = char(value);
        return semicolon + 1;
    }
    for (const Entity& entity : kEntities) {
        if (name == entity.name)
            byte = entity.byte;
    }
    return semicolon + 1;
}

// The value of the attribute name (with its '=') in a tag: quoted, or up to
// a space or the tag's end. Empty when the tag has no such attribute.
std::string_view AttributeValue(std::string_view tag, std::string_view name) {
    for (size_t at = 1; at + name.size() < tag.size(); at++) {
        const bool startsAttribute =
            tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\r' || tag[at - 1] == '\n';
        if (!startsAttribute || !StartsWithAt(tag, at, name))
            continue;
        size_t start = at + name.size();
        size_t end;
        if (tag[start] == '"' || tag[start] == '\'') {
            const char quote = tag[start++];
            end = tag.find(quote, start);
        } else {
            end = tag.find_first_of(" \t\r\n>", start);
        }
        return tag.substr(start, (end == std::string_view::npos ? tag.size() : end) - start);
    }
    return {};
}

// The addresses that a tag links to or loads: the words of a link are kept,
// as they are in a plain-text message.
void AppendLinks(std::string_view tag, std::string& text) {
    for (std::string_view name : {"href=", "src="}) {
        const std::string_view value = AttributeValue(tag, name);
        if (value.empty())
            continue;
        text.append(value);
        text.push_back(' ');
    }
}

} // namespace

std::string MarkupText(std::string_view html) {
    std::string text;
    text.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        const char byte = html[i];
        if (byte == '<' && OpensTag(html, i)) {
            // A tag ends a word, as the line break or cell it often is.
            const size_t start = i;
            i = AfterTag(html, i);
            text.push_back(' ');
            AppendLinks(html.substr(start, i - start), text);
        } else if (byte == '&') {
            char decoded;
            i = AfterEntity(html, i, decoded);
            text.push_back(decoded);
        } else {
            text.push_back(byte);
            i++;
        }
    }
    return text;
}
