/*
 * Checks the ASCII helpers at the edges of their letter and digit ranges, and FormatTextV with
 * texts that fit, are cut or cannot be formatted.
 */
#include <AsciiText.h>
#include <FormatText.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Wraps the va_list function for direct calls; the attribute makes the compiler check the
// arguments against the format.
[[gnu::format(printf, 3, 4)]] void Format(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(buffer, size, format, arguments);
    va_end(arguments);
}

} // namespace

TEST(AsciiText, LowersOnlyAsciiLettersAndReadsHexDigitsInEitherCase) {
    // The signs @ [ ` { are the neighbours of A-Z and a-z, and must stay as they are.
    EXPECT_EQ(BPrivate::AsciiLowerCase("Content-TYPE: @[`{\xC4\xE4\xFF"),
              "content-type: @[`{\xC4\xE4\xFF");
    const struct {
        char digit;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                 {'/', -1}, {':', -1}, {'@', -1}, {'G', -1}, {'g', -1}, {'\xC1', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(BPrivate::HexDigitValue(c.digit), c.value) << c.digit;
}

TEST(FormatText, CutsATextThatDoesNotFitAndAlwaysEndsIt) {
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    Format(buffer, sizeof buffer, "%s and %d", "words", 42);
    // Eight bytes hold seven characters and the closing null.
    EXPECT_STREQ(buffer, "words a");

    Format(buffer, sizeof buffer, "%d", 7);
    EXPECT_STREQ(buffer, "7");

    // A wide character that the C locale cannot write makes vsnprintf fail,
    // which leaves the buffer undefined: the text is then empty.
    memset(buffer, 'x', sizeof buffer);
    Format(buffer, sizeof buffer, "ab%ls", L"\u00e9");
    EXPECT_STREQ(buffer, "");

    // Size 0 forbids even the closing null; the buffer keeps the empty text from before.
    Format(buffer, 0, "%s", "nothing is written");
    EXPECT_STREQ(buffer, "");
}
