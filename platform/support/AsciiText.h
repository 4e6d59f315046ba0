// ASCII character helpers for protocol and file-format texts (type names,
// header names, signatures): they never depend on the locale, and bytes from
// 0x80 on pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace BPrivate {

constexpr char AsciiToLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = AsciiToLower(c);
    return lowered;
}

// Whether a and b hold the same ASCII text but for letter case.
constexpr bool AsciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (AsciiToLower(a[i]) != AsciiToLower(b[i]))
            return false;
    }
    return true;
}

// The value of a hexadecimal digit in either letter case, or -1.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiToLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace BPrivate
