// The text of an HTML part as a reader sees it: without its tags, comments
// and style sheets, whose words (font, td, bgcolor, href) taught newsletters
// to look like spam, but with the addresses that its links and images point
// to, as a plain-text message would give them. Entities become the bytes
// they stand for, or a space.
// This is no HTML parser: a tag left open runs to the end of the text, which
// costs at most the words of a malformed part.
#pragma once

#include <string>
#include <string_view>

std::string MarkupText(std::string_view html);
