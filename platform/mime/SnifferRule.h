// Sniffer rules: how a MIME type recognises a file by its first bytes.
//
//   rule       = priority expression { expression }
//   priority   = a decimal number from 0.0 to 1.0, such as "1.0" or ".5"
//   expression = [ "-i" ] [ range ] "(" pattern { "|" pattern } ")"
//   pattern    = [ range ] string [ "&" string ]
//   range      = "[" offset [ ":" offset ] "]"
//   string     = 'text' | "text" | 0x followed by pairs of hex digits
//
// A file matches when every expression matches; an expression matches when
// one of its patterns occurs starting at an offset within its range (the
// pattern's own, else the expression's, else [0]). "-i" ignores case; the
// string after "&" is a mask of the pattern's length, ANDed with the file's
// bytes before comparing. In quoted text a backslash escapes the next
// character, or gives a byte as \ooo (octal) or \xhh (hex). Blanks may
// stand between any two tokens.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct SnifferPattern {
    uint32 rangeStart = 0;
    uint32 rangeEnd = 0;
    std::string bytes;
    std::string mask; // empty, or as long as bytes
};

struct SnifferExpression {
    bool ignoreCase = false;
    std::vector<SnifferPattern> patterns;
};

struct SnifferRule {
    double priority = 0.0;
    std::vector<SnifferExpression> expressions;
};

// Parses rule; B_BAD_MIME_SNIFFER_RULE with a readable reason in error (when
// given) for anything that breaks the syntax above.
status_t ParseSnifferRule(const char* rule, SnifferRule* parsed, std::string* error = nullptr);

} // namespace BPrivate
