/*
 * Checks how words typed on a command line become message fields: values turn into a bool, an
 * int32 or a string, relative path names are made absolute, and command words select a command
 * code. The two helpers store one value in a new BMessage and read it back, so a test can compare
 * the outcome as text.
 */
#include "ArgumentConversion.h"
#include "PropertyTable.h"

#include <AppDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// How a converted value travels: its type and its value as text.
std::string Converted(const char* text) {
    BMessage message;
    EXPECT_EQ(AddConvertedValue(&message, "data", text), B_OK);
    bool flag = false;
    int32 number = 0;
    const char* string = nullptr;
    // Each Find call succeeds only for a field of its own type, so the order of the three attempts
    // doesn't affect the answer.
    if (message.FindBool("data", &flag) == B_OK)
        return std::string("bool ") + (flag ? "true" : "false");
    if (message.FindInt32("data", &number) == B_OK)
        return "int32 " + std::to_string(number);
    if (message.FindString("data", &string) == B_OK)
        return std::string("string ") + string;
    return "nothing";
}

std::string ConvertedPath(const char* text, const char* directory) {
    BMessage message;
    EXPECT_EQ(AddConvertedPathValue(&message, "data", text, directory), B_OK);
    const char* string = nullptr;
    // The pointer belongs to the message. Returning it as a std::string copies the text before the
    // message is destroyed.
    if (message.FindString("data", &string) == B_OK)
        return string;
    return "not a string";
}

} // namespace

TEST(ArgumentConversion, ConvertsValuesToBoolsNumbersOrStrings) {
    // Numbers follow strtol with the base taken from the prefix: "010" is octal 8 and "0x10" is
    // 16. Values outside int32 are clamped, so "2147483648" gives 2147483647. Empty text counts as
    // fully read and gives 0, while "08" stops at the 8, no octal digit, and stays a string.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"yes", "bool true"},
        {"TRUE", "bool true"},
        {"YeS", "bool true"},
        {"no", "bool false"},
        {"False", "bool false"},
        {"yess", "string yess"},
        {"0", "int32 0"},
        {"1000", "int32 1000"},
        {"-5", "int32 -5"},
        {"+7", "int32 7"},
        {"010", "int32 8"},
        {"0x10", "int32 16"},
        {"0X1f", "int32 31"},
        {"  42", "int32 42"},
        {"", "int32 0"},
        {"2147483647", "int32 2147483647"},
        {"2147483648", "int32 2147483647"},
        {"-2147483649", "int32 -2147483648"},
        {"99999999999999999999999", "int32 2147483647"},
        {"-0x80000001", "int32 -2147483648"},
        // Not read to the end by strtol: they stay strings.
        {"08", "string 08"},
        {"42 ", "string 42 "},
        {"42\n", "string 42\n"},
        {" ", "string  "},
        {"-", "string -"},
        {"0x", "string 0x"},
        {"1.5", "string 1.5"},
        {"12abc", "string 12abc"},
        {"AnyText", "string AnyText"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Converted(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ArgumentConversion, MakesRelativePathNamesAbsoluteAgainstTheTypistsDirectory) {
    EXPECT_EQ(ConvertedPath("mail/1", "/home/me"), "/home/me/mail/1");
    // A slash is added only when the directory doesn't end in one, and ".." is kept as typed, not
    // resolved.
    EXPECT_EQ(ConvertedPath("../x", "/home/me/"), "/home/me/../x");
    EXPECT_EQ(ConvertedPath("x", "/"), "/x");
    EXPECT_EQ(ConvertedPath("/var/mail/1", "/home/me"), "/var/mail/1");
    // Without a directory the value is left as typed.
    EXPECT_EQ(ConvertedPath("mail/1", nullptr), "mail/1");
    EXPECT_EQ(ConvertedPath("mail/1", ""), "mail/1");

    // A value that does not stay a string is no path name.
    BMessage message;
    // Conversion to a number or bool takes precedence, so "123" arrives as an int32 without the
    // directory in front.
    ASSERT_EQ(AddConvertedPathValue(&message, "data", "123", "/home/me"), B_OK);
    EXPECT_EQ(message.GetInt32("data", -1), 123);
    ASSERT_EQ(AddConvertedPathValue(&message, "flag", "yes", "/home/me"), B_OK);
    EXPECT_TRUE(message.GetBool("flag", false));
}

TEST(ArgumentConversion, MapsCommandWordsWithoutRegardToCase) {
    EXPECT_EQ(CommandForWord("set"), uint32(B_SET_PROPERTY));
    EXPECT_EQ(CommandForWord("GET"), uint32(B_GET_PROPERTY));
    EXPECT_EQ(CommandForWord("Count"), uint32(B_COUNT_PROPERTIES));
    EXPECT_EQ(CommandForWord("cReAtE"), uint32(B_CREATE_PROPERTY));
    EXPECT_EQ(CommandForWord("delete"), uint32(B_DELETE_PROPERTY));
    // A word that is none of the five commands maps to B_EXECUTE_PROPERTY, including the empty
    // word and near misses such as "sets".
    EXPECT_EQ(CommandForWord("Flush"), uint32(B_EXECUTE_PROPERTY));
    EXPECT_EQ(CommandForWord("sets"), uint32(B_EXECUTE_PROPERTY));
    EXPECT_EQ(CommandForWord(""), uint32(B_EXECUTE_PROPERTY));
}

TEST(ArgumentConversion, OnlyTheFourFileNamingPropertiesTakePathNames) {
    // Walks every property number below PN_MAX, so a newly added property is expected to take no
    // path name until it is listed here.
    for (uint32 number = 0; number < PN_MAX; number++) {
        const bool expected = number == PN_DATABASE_FILE || number == PN_SPAM ||
                              number == PN_GENUINE || number == PN_EVALUATE;
        EXPECT_EQ(TakesPathName(number), expected) << g_PropertyNames[number];
    }
}
