// A usage text laid out as the body of a manual page: what roff would read
// as its own is escaped, paragraphs fill, and option rows become tagged
// paragraphs.
#include "UsageRoff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two tests fix how plain usage text turns into roff source. The first gives single lines to
// EscapedForRoff. The second gives one long text to UsageToRoff and compares the entire result, so
// a change to one request or line break fails it. Its expected output contains escapes of the kind
// the first test covers, such as the one in front of the dot of ".Body".
TEST(UsageRoffTest, EscapesWhatRoffWouldReadAsItsOwn) {
    const struct {
        const char* line;
        // C++ doubles the backslashes here. The third row is really C:\dir \fB, and an e goes in
        // after each backslash, giving C:\edir \efB, so roff prints the backslash instead of
        // starting an escape.
        const char* escaped;
    } cases[] = {
        {"plain words", "plain words"},
        {"--file a-b", "\\-\\-file a\\-b"},
        {"C:\\dir \\fB", "C:\\edir \\efB"},
        {".TH looks like a request", "\\&.TH looks like a request"},
        {"'br so does this", "\\&'br so does this"},
        {"it's not one here.", "it's not one here."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manual::EscapedForRoff(c.line), c.escaped) << c.line;
}

TEST(UsageRoffTest, WrappedLinesFillOthersBreakHeadingsAreBoldAndOptionRowsTagged) {
    // The text starts with an empty line, has three empty lines before "Options:" and ends without
    // a newline. None of these may show in the result as an extra .PP or an unfinished last line.
    const std::string text =
        "\n"
        "usage: prog [OPTION]... WORD\n"
        "       prog --help\n"
        "\n"
        "A paragraph wrapped at the width goes on and on, line after line, up to\n"
        "the end.\n"
        "Not a heading\n"
        "\n"
        "Heading\n"
        ".Body of the heading\n"
        "\n"
        "Get Two\n"
        "Set Two NewValue\n"
        "Both commands of one entry, each heading a line of its own.\n"
        "\n\n"
        "Options:\n"
        "  --file PATH, -f   send the file\n"
        "                    as the value\n"
        "  --quiet           say nothing\n"
        "After the table.";
    // The long line ending in "up to" is followed directly by "the end.", so roff may fill the
    // two, while shorter lines get .br to keep their breaks. "Heading" is bold with text below it;
    // "Not a heading" ends its paragraph and stays plain. An option's names stand on the line
    // after .TP, and the continuation of its help loses its indent.
    EXPECT_EQ(manual::UsageToRoff(text), ".PP\n"
                                         "usage: prog [OPTION]... WORD\n"
                                         ".br\n"
                                         "       prog \\-\\-help\n"
                                         ".PP\n"
                                         "A paragraph wrapped at the width goes on and on, line "
                                         "after line, up to\n"
                                         "the end.\n"
                                         ".br\n"
                                         "Not a heading\n"
                                         ".PP\n"
                                         ".ft B\n"
                                         "Heading\n"
                                         ".ft R\n"
                                         ".br\n"
                                         "\\&.Body of the heading\n"
                                         ".PP\n"
                                         ".ft B\n"
                                         "Get Two\n"
                                         ".ft R\n"
                                         ".br\n"
                                         ".ft B\n"
                                         "Set Two NewValue\n"
                                         ".ft R\n"
                                         ".br\n"
                                         "Both commands of one entry, each heading a line of its "
                                         "own.\n"
                                         ".PP\n"
                                         "Options:\n"
                                         ".TP\n"
                                         "\\fB\\-\\-file\\fR \\fIPATH\\fR, \\fB\\-f\\fR\n"
                                         ".br\n"
                                         "send the file\n"
                                         "as the value\n"
                                         ".TP\n"
                                         "\\fB\\-\\-quiet\\fR\n"
                                         ".br\n"
                                         "say nothing\n"
                                         ".PP\n"
                                         "After the table.\n");
    // Blank lines alone, even one holding a space, must give an empty string and not a lone .PP.
    EXPECT_EQ(manual::UsageToRoff("\n \n"), "");
}

} // namespace
