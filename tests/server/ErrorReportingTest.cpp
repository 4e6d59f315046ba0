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
    // The composition buffer keeps the first 2,523 bytes of the text and its
    // terminator; the code's suffix falls off the end.
    EXPECT_EQ(Reported(huge.c_str(), B_ERROR, "T"), "T: " + huge.substr(0, 2523) + "\n");
    const std::string nearlyFull(2480, 'x');
    EXPECT_EQ(Reported(nearlyFull.c_str(), B_ERROR, "T"),
              "T: " + nearlyFull + ", error code $FFFFFFFF/-1 (General system e\n");
}

TEST(DisplayErrorMessage, ServerModeWritesToTheErrorStreamInWindowMode) {
    g_CommandLineMode = false;
    g_ServerMode = true;
    EXPECT_EQ(Reported("Hello", 0, "Title"), "Title: Hello\n");
    g_CommandLineMode = true;
}
