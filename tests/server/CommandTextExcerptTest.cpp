// The excerpt of a command's text that lines on the standard error stream
// quote: a short text whole, a long one cut after its first kilobyte with its
// full length.
#include "CommandTextExcerpt.h"

#include <gtest/gtest.h>

TEST(CommandTextExcerptTest, ALongTextIsCutAfterItsFirstKilobyteWithItsLength) {
    const std::string kilobyte(kQuotedCommandBytes, 'k');
    const struct {
        std::string text;
        std::string excerpt;
    } cases[] = {
        {"", ""},
        {"Get DatabaseFile", "Get DatabaseFile"},
        {kilobyte, kilobyte},
        {kilobyte + "x", kilobyte + "... (1025 bytes)"},
        {"Set EvaluateString \"" + std::string(4096, 'm') + "\"",
         "Set EvaluateString \"" + std::string(kQuotedCommandBytes - 20, 'm') + "... (4117 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandTextExcerpt(c.text), c.excerpt) << c.text.size();
}
