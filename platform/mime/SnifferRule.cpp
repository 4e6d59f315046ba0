/*
 * Turns the text of a sniffer rule into a SnifferRule in one pass from left to right.
 * ParseSnifferRule runs a RuleParser, whose methods descend from the whole rule through
 * expressions and patterns to offsets and strings, all moving one shared read position. A method
 * that meets an error records it and returns false, and its callers pass that straight up. The
 * result grows in a local and is moved to the caller only once the entire text has parsed, so a
 * bad rule leaves the caller's old value alone.
 */
#include "SnifferRule.h"

#include <AsciiText.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace BPrivate {

namespace {

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// A recursive-descent parser over the rule text; the first error stops it.
class RuleParser {
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit RuleParser(std::string_view text) : m_Text(text) {}

    bool Parse(SnifferRule* rule) {
        if (!ParsePriority(&rule->priority))
            return false;
        SkipBlanks();
        while (!AtEnd()) {
            SnifferExpression expression;
            if (!ParseExpression(&expression))
                return false;
            rule->expressions.push_back(std::move(expression));
            SkipBlanks();
        }
        // A priority by itself, such as "0.5", is refused: at least one expression must follow.
        return !rule->expressions.empty() || Fail("expected a pattern list in parentheses");
    }

    const std::string& Error() const { return m_Error; }

private:
    bool AtEnd() const { return m_Position >= m_Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_Position]; }

    void SkipBlanks() {
        // The cast matters: isspace is undefined for negative values, which a plain char may hold
        // for bytes above 127.
        while (!AtEnd() && isspace(uint8(m_Text[m_Position])))
            m_Position++;
    }

    // Takes c after any blanks when it comes next.
    bool Take(char c) {
        // Blanks stay consumed even when c does not follow, so an error raised next gives the
        // offset of the unexpected token, not of the blanks before it.
        SkipBlanks();
        if (Peek() != c)
            return false;
        m_Position++;
        return true;
    }

    // Keeps the first message only, and returns false so that callers can end a condition or
    // return statement with it.
    bool Fail(const char* what) {
        if (m_Error.empty())
            m_Error = std::string(what) + " at offset " + std::to_string(m_Position);
        return false;
    }

    bool ParsePriority(double* priority) {
        SkipBlanks();
        size_t start = m_Position;
        // Only digits and points are collected, so a sign or exponent is never part of the number:
        // in "1.0e3" the "e3" is left over and fails as an expression.
        while (!AtEnd() && (isdigit(uint8(Peek())) || Peek() == '.'))
            m_Position++;
        const char* first = m_Text.data() + start;
        const char* last = m_Text.data() + m_Position;
        auto result = std::from_chars(first, last, *priority, std::chars_format::fixed);
        // The number must use up all that was collected. For "1.2.3" from_chars stops after "1.2",
        // so ptr differs from last. Moving back to start makes the error point at the number's
        // beginning.
        if (start == m_Position || result.ec != std::errc() || result.ptr != last) {
            m_Position = start;
            return Fail("expected a priority");
        }
        if (*priority < 0.0 || *priority > 1.0) {
            m_Position = start;
            return Fail("the priority must be from 0.0 to 1.0");
        }
        return true;
    }

    bool ParseExpression(SnifferExpression* expression) {
        // Peek is enough because Parse has already skipped the blanks before each expression.
        if (Peek() == '-') {
            if (m_Text.substr(m_Position, 2) != "-i")
                return Fail("expected \"-i\"");
            expression->ignoreCase = true;
            m_Position += 2;
        }
        uint32 start = 0;
        uint32 end = 0;
        if (Take('[') && !ParseRangeRest(&start, &end))
            return false;
        if (!Take('('))
            return Fail("expected '('");
        do {
            SnifferPattern pattern;
            // Every pattern starts with the expression's range, 0 to 0 if none was written, and
            // ParsePattern overwrites it when the pattern has its own. So [0:4]("a" | [8]"b")
            // gives 0 to 4 for a and 8 to 8 for b.
            pattern.rangeStart = start;
            pattern.rangeEnd = end;
            if (!ParsePattern(&pattern))
                return false;
            expression->patterns.push_back(std::move(pattern));
        } while (Take('|'));
        return Take(')') || Fail("expected '|' or ')'");
    }

    bool ParsePattern(SnifferPattern* pattern) {
        if (Take('[') && !ParseRangeRest(&pattern->rangeStart, &pattern->rangeEnd))
            return false;
        if (!ParseString(&pattern->bytes))
            return false;
        if (pattern->bytes.empty())
            return Fail("empty pattern");
        if (!Take('&'))
            return true;
        if (!ParseString(&pattern->mask))
            return false;
        // Since bytes cannot be empty here, a mask that was written cannot be either; an empty
        // mask in the result therefore means that none was given.
        return pattern->mask.size() == pattern->bytes.size() ||
               Fail("the mask must be as long as its pattern");
    }

    // After "[": "offset [':' offset] ']'".
    bool ParseRangeRest(uint32* start, uint32* end) {
        // A lone offset stands for both ends: [8] gives 8 to 8, while [4:0] is refused below.
        if (!ParseOffset(start))
            return false;
        *end = *start;
        if (Take(':') && !ParseOffset(end))
            return false;
        if (!Take(']'))
            return Fail("expected ']'");
        return *start <= *end || Fail("the range ends before it starts");
    }

    bool ParseOffset(uint32* offset) {
        SkipBlanks();
        const char* first = m_Text.data() + m_Position;
        const char* last = m_Text.data() + m_Text.size();
        // Reading into an unsigned 32-bit value refuses a minus sign, and 4294967296 is out of
        // range; both end as "expected an offset".
        auto result = std::from_chars(first, last, *offset);
        if (result.ec != std::errc())
            return Fail("expected an offset");
        m_Position += size_t(result.ptr - first);
        return true;
    }

    bool ParseString(std::string* bytes) {
        SkipBlanks();
        char c = Peek();
        if (c == '\'' || c == '"')
            return ParseQuoted(c, bytes);
        if (m_Text.substr(m_Position, 2) == "0x")
            return ParseHex(bytes);
        return Fail("expected a quoted string or a hex string");
    }

    bool ParseQuoted(char quote, std::string* bytes) {
        m_Position++;
        while (!AtEnd() && Peek() != quote) {
            char c = m_Text[m_Position++];
            if (c != '\\') {
                *bytes += c;
                continue;
            }
            // A backslash as the last character has nothing to escape. Leaving the loop here keeps
            // ParseEscape from reading past the end and reports an unterminated string.
            if (AtEnd())
                break;
            *bytes += char(ParseEscape());
        }
        if (AtEnd())
            return Fail("unterminated string");
        m_Position++;
        return true;
    }

    // After a backslash: \ooo, \xhh, or the character itself.
    int ParseEscape() {
        char c = m_Text[m_Position];
        if (IsOctalDigit(c)) {
            int value = 0;
            // At most three digits are taken: \101 is 1 * 64 + 0 * 8 + 1 = 65. Three digits can
            // exceed a byte, so \777 (511) is cut to 255.
            for (int digits = 0; digits < 3 && !AtEnd() && IsOctalDigit(Peek()); digits++)
                value = value * 8 + (m_Text[m_Position++] - '0');
            return value & 0xff;
        }
        m_Position++;
        // An x without a hex digit after it is just an escaped x.
        if (c != 'x' || HexDigitValue(Peek()) < 0)
            return uint8(c);
        int value = 0;
        // Stops after two digits, so \x414 is the byte 0x41 followed by the character 4.
        for (int digits = 0; digits < 2 && HexDigitValue(Peek()) >= 0; digits++)
            value = value * 16 + HexDigitValue(m_Text[m_Position++]);
        return value;
    }

    bool ParseHex(std::string* bytes) {
        m_Position += 2;
        size_t start = m_Position;
        while (HexDigitValue(Peek()) >= 0)
            m_Position++;
        size_t digits = m_Position - start;
        // Two digits make one byte: 0x4142 gives 0x41 and 0x42, while 0x414 is refused rather than
        // padded.
        if (digits == 0 || digits % 2 != 0)
            return Fail("a hex string needs pairs of hex digits");
        for (size_t i = start; i < m_Position; i += 2)
            *bytes += char(HexDigitValue(m_Text[i]) * 16 + HexDigitValue(m_Text[i + 1]));
        return true;
    }

    std::string_view m_Text;
    size_t m_Position = 0;
    std::string m_Error;
};

} // namespace

// The error text is written only for a syntax error; a null rule or parsed gives B_BAD_VALUE and
// leaves it untouched.
status_t ParseSnifferRule(const char* rule, SnifferRule* parsed, std::string* error) {
    if (rule == nullptr || parsed == nullptr)
        return B_BAD_VALUE;
    RuleParser parser(rule);
    SnifferRule result;
    if (!parser.Parse(&result)) {
        if (error != nullptr)
            *error = parser.Error();
        return B_BAD_MIME_SNIFFER_RULE;
    }
    *parsed = std::move(result);
    return B_OK;
}

} // namespace BPrivate
