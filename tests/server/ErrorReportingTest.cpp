/*
 * Pins down what DisplayErrorMessage composes from title, text and code, and where it sends the
 * result. Two shared globals pick the route: the error stream in command-line or server mode, an
 * alert in window mode. A test that turns g_CommandLineMode off turns it on again as its last
 * step.
 */
#include "ErrorReporting.h"
#include "AlertAnswering.h"
#include "Globals.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>

namespace {

// The capture takes the error stream of the whole process, so each start has to be paired with a
// fetch before the next one begins.
std::string Reported(const char* message, int32 code, const char* title) {
    testing::internal::CaptureStderr();
    DisplayErrorMessage(message, code, title);
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(DisplayErrorMessage, ComposesTitleTextAndCode) {
    g_CommandLineMode = true;
    // A code of 0 adds no suffix, a null title falls back to the default one, and a null text is
    // replaced according to whether there is a code. The code is shown twice, as unsigned hex and
    // as signed decimal: -1 is $FFFFFFFF.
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
    // 2,480 bytes of text leave 43 of the 2,523 for the suffix, which therefore ends after
    // "General system e". Title and newline do not count towards the limit.
    const std::string nearlyFull(2480, 'x');
    EXPECT_EQ(Reported(nearlyFull.c_str(), B_ERROR, "T"),
              "T: " + nearlyFull + ", error code $FFFFFFFF/-1 (General system e\n");
}

TEST(DisplayErrorMessage, ServerModeWritesToTheErrorStreamInWindowMode) {
    g_CommandLineMode = false;
    g_ServerMode = true;
    EXPECT_EQ(Reported("Hello", 0, "Title"), "Title: Hello\n");
    // Server mode takes precedence although command-line mode is off, so no alert may appear.
    EXPECT_FALSE(alert_answering::IsShown("Title"));
    g_CommandLineMode = true;
}

// In window mode the text is shown in an alert, and the thread that reports
// waits until the person has acknowledged it.
TEST(DisplayErrorMessage, WindowModeShowsAStopAlertAndWaitsForIt) {
    using namespace alert_answering;
    g_CommandLineMode = false;
    g_ServerMode = false;
    const struct {
        const char* message;
        int32 code;
        const char* title;
        std::string shownTitle;
        std::string text;
    } cases[] = {
        {"Missing", B_ENTRY_NOT_FOUND, "Loading", "Loading",
         std::string("Missing, error code $80006003/-2147459069 (") + strerror(ENOENT) +
             ") has occured."},
        {nullptr, 0, nullptr, "ChaffwickServer Error Message", "No error, no message, why bother?"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // The call blocks until the alert is answered, so it needs a thread of its own while this
        // one plays the person.
        auto shown = std::async(std::launch::async,
                                [&] { DisplayErrorMessage(c.message, c.code, c.title); });
        // The alert has to exist before the wait below means anything; otherwise the timeout could
        // come from a thread that had not got that far.
        ASSERT_TRUE(WithAlert(c.shownTitle, [](QDialog*) {}));
        EXPECT_EQ(shown.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
            << "the reporting thread waits for the alert";
        const Shown alert = Answer(c.shownTitle, 0);
        // Joining before the capture is fetched makes sure that anything the reporting thread
        // wrote is included.
        shown.get();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(alert.text, c.text);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"Acknowledge"});
        EXPECT_EQ(alert.icon, StandardIcon(QStyle::SP_MessageBoxCritical));
    }
    g_CommandLineMode = true;
}
