// The command line's own failures: each is reported under "ProcessArgs",
// after the usage text where the user needs it, and nothing is sent.
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "UsageText.h"

#include <Errors.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace {

// What one call left on the two streams, kept apart because standard output is expected to stay
// empty in each case.
struct Printed {
    std::string output;
    std::string errors;
};

// The strings all go under the one name "arg", so their order in the list is their index in the
// message. As in argv, the first is the program's name and the command word is the second.
BMessage Arguments(std::initializer_list<const char*> arguments) {
    BMessage message(FourCC('C', 'A', 'r', 'g'));
    for (const char* argument : arguments)
        message.AddString("arg", argument);
    return message;
}

// Takes the expected text from DisplayErrorMessage itself, so the tests hold whatever layout it
// gives a report. It captures the error stream, and gtest allows one capture per stream at a time:
// call it before or after Process, not during.
std::string Report(const char* text, int32 code) {
    testing::internal::CaptureStderr();
    DisplayErrorMessage(text, code, "ProcessArgs");
    return testing::internal::GetCapturedStderr();
}

std::string UsageText() {
    std::ostringstream stream;
    PrintUsage(stream);
    return stream.str();
}

class ProcessArgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CommandLineMode = true;
        // With -1 as the start, the 10 expected after a quit command can come from the call alone.
        g_QuitCountdown = -1;
        m_Looper = new CommanderLooper; // not running: the test calls it directly
    }
    void TearDown() override {
        // Quit deletes a looper, so the object has to come from new and must not be deleted here
        // again.
        m_Looper->Quit();
        g_QuitCountdown = -1;
    }

    // Works on its own copy of the message, so a table row can be passed as it stands. Both
    // captures are closed before it returns, which leaves the error stream free for a following
    // Report.
    Printed Process(BMessage message) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_Looper->ProcessArgs(&message);
        Printed printed;
        printed.errors = testing::internal::GetCapturedStderr();
        printed.output = testing::internal::GetCapturedStdout();
        return printed;
    }

    CommanderLooper* m_Looper = nullptr;
};

} // namespace

// The missing value of a SET is found before its missing property: "set" alone gives noSetValue
// where "get" alone gives noProperty. A single word that is no command, such as "DatabaseFile", is
// unknown rather than short of a property. Command words match in either case.
TEST_F(ProcessArgsTest, ReportsArgumentErrorsAfterTheUsageWhereMarked) {
    const char* noWord = "You need to specify a command word, like GET, SET and so on followed by "
                         "a property, like DatabaseFile, and maybe followed by a value of some "
                         "sort";
    const char* noSetValue = "SET commands require at least one argument value after the property "
                             "name";
    const char* noProperty = "You need to specify a property to act on";
    const char* unknown = "The property specified isn't known or doesn't support the requested "
                          "action (usually means it is an unknown command)";
    const struct {
        BMessage arguments;
        const char* text;
    } cases[] = {
        {Arguments({"ChaffwickServer"}), noWord},
        {Arguments({"ChaffwickServer", "set"}), noSetValue},
        {Arguments({"ChaffwickServer", "SET", "Spam"}), noSetValue},
        {Arguments({"ChaffwickServer", "get"}), noProperty},
        {Arguments({"ChaffwickServer", "count"}), noProperty},
        {Arguments({"ChaffwickServer", "Create"}), noProperty},
        {Arguments({"ChaffwickServer", "delete"}), noProperty},
        {Arguments({"ChaffwickServer", "get", "Spam"}), unknown},
        {Arguments({"ChaffwickServer", "set", "Oldest", "5"}), unknown},
        {Arguments({"ChaffwickServer", "count", "Nonsense", "1", "2"}), unknown},
        {Arguments({"ChaffwickServer", "Bogus"}), unknown},
        {Arguments({"ChaffwickServer", "DatabaseFile"}), unknown},
    };
    const std::string usage = UsageText();
    for (const auto& c : cases) {
        const Printed printed = Process(c.arguments);
        // One exact comparison covers text and order: the usage first, then the report, and
        // nothing after it.
        EXPECT_EQ(printed.errors, usage + Report(c.text, -1)) << c.text;
        EXPECT_EQ(printed.output, "");
    }
}

TEST_F(ProcessArgsTest, ReportsAMessageWithoutArgumentStringsWithoutUsage) {
    BMessage missing(FourCC('C', 'A', 'r', 'g'));
    type_code type = 0;
    // The expected code is whatever GetInfo returns for an absent name, so the test depends on no
    // particular value.
    const status_t missingStatus = missing.GetInfo("arg", &type);
    ASSERT_NE(missingStatus, B_OK);
    EXPECT_EQ(Process(missing).errors,
              Report("Unable to find argument strings in message", missingStatus));

    // The right name with the wrong type: no code to show.
    BMessage numbers(FourCC('C', 'A', 'r', 'g'));
    numbers.AddInt32("arg", 1);
    numbers.AddInt32("arg", 2);
    // Spelled out rather than taken from Report, which also pins the title, the colon and the
    // final newline.
    EXPECT_EQ(Process(numbers).errors, "ProcessArgs: Unable to find argument strings in message\n");
}

TEST_F(ProcessArgsTest, QuitStartsTheCountdownAndIgnoresTheRest) {
    for (const char* word : {"quit", "QUIT", "Quit"}) {
        // Set back for each spelling, or the 10 left by "quit" would let "QUIT" and "Quit" pass
        // without doing anything.
        g_QuitCountdown = -1;
        // The words after the quit command would make a command of their own; no error text shows
        // that none of them was tried.
        const Printed printed = Process(Arguments({"ChaffwickServer", word, "set", "Spam", "x"}));
        EXPECT_EQ(g_QuitCountdown, 10);
        EXPECT_EQ(printed.errors, "");
        EXPECT_EQ(printed.output, "");
    }
}

TEST_F(ProcessArgsTest, StopsAtTheFirstValueThatCannotBeSent) {
    // No application runs in this process, so nothing can be delivered.
    const Printed printed =
        Process(Arguments({"ChaffwickServer", "set", "PurgeAge", "1", "2", "3"}));
    const std::string prefix = "ProcessArgs: Unable to send scripting command, error code $";
    // rfind with position 0 tests for a beginning. The code after the dollar sign is left open,
    // and no usage text may come first.
    EXPECT_EQ(printed.errors.rfind(prefix, 0), 0u) << printed.errors;
    // Searching from position 1 finds a second report if there is one. Three values with one
    // report mean that "2" and "3" were not tried after "1" failed.
    EXPECT_EQ(printed.errors.find(prefix, 1), std::string::npos) << printed.errors;
    EXPECT_EQ(printed.output, "");
}
