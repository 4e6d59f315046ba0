#include "ErrorReporting.h"
#include "Globals.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Reported(const char* message, int32 code, const char* title) {
    testing::internal::CaptureStderr();
    DisplayErrorMessage(message, code, title);
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(DisplayErrorMessage, ComposesTitleTextAndCode) {
    g_CommandLineMode = true;
    struct {
        const char* message;
        int32 code;
        const char* title;
        std::string expected;
    } const cases[] = {
        {nullptr, 0, nullptr, "ChaffwickServer Error Message: No error, no message, why bother?\n"},
        {"Plain", 0, "Note", "Note: Plain\n"},
        {nullptr, B_ERROR, "T",
         "T: Something went wrong, error code $FFFFFFFF/-1 (General system error) has occured.\n"},
        {"Missing", B_ENTRY_NOT_FOUND, "T",
         std::string("T: Missing, error code $80006003/-2147459069 (") + strerror(ENOENT) +
             ") has occured.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reported(c.message, c.code, c.title), c.expected);
}

TEST(DisplayErrorMessage, CutsATextTooLongForItsBufferInsteadOfOverrunning) {
    g_CommandLineMode = true;
    const std::string huge(10000, 'x');
    const std::string shown = Reported(huge.c_str(), B_ERROR, "T");
    EXPECT_EQ(shown.size(), std::string("T: ").size() + 2523 + 1);
    EXPECT_EQ(shown.back(), '\n');
}

TEST(DisplayErrorMessage, ServerModeWritesToTheErrorStreamInWindowMode) {
    g_CommandLineMode = false;
    g_ServerMode = true;
    EXPECT_EQ(Reported("Hello", 0, "Title"), "Title: Hello\n");
    g_CommandLineMode = true;
}
