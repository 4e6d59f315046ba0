// The command table: which words give which command, the help, the version
// or a usage error, the numeric arguments, and the usage text.
#include <CommandLine.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace MailDaemon;

namespace {

// Each row is parsed alone and compared in full, so a failing word must leave the command null as
// well as give its error. Names match by case: "Send" is unknown where "send" is a command.
TEST(CommandLineTest, WordsGiveTheCommandTheHelpOrAUsageError) {
    struct Case {
        std::vector<std::string> words;
        bool help;
        const char* command; // null: none
        const char* error;   // empty: none
    };
    const std::vector<Case> cases{
        {{}, false, nullptr, "no command given"},
        {{"--help"}, true, nullptr, ""},
        {{"-h"}, true, nullptr, ""},
        {{"--help", "send"}, false, nullptr, "--help takes no arguments"},
        {{"--version"}, false, nullptr, ""},
        {{"--version", "send"}, false, nullptr, "--version takes no arguments"},
        {{"frobnicate"}, false, nullptr, "unknown command 'frobnicate'"},
        {{"Send"}, false, nullptr, "unknown command 'Send'"},
        {{"send"}, false, "send", ""},
        {{"send", "2"}, false, "send", ""},
        {{"send", "2", "3"}, false, nullptr, "too many arguments to send"},
        {{"chains", "all"}, false, nullptr, "too many arguments to chains"},
        {{"set-filter", "1", "0", "key"}, false, nullptr, "missing argument to set-filter"},
        {{"set-filter", "1", "0", "key", ""}, false, "set-filter", ""},
        {{"set-sender", "1", "sendmail"}, false, "set-sender", ""},
        {{"queue"}, false, nullptr, "missing argument to queue"},
        {{"queue", "a", "b", "c", "d"}, false, "queue", ""},
        {{"new-chain", "Mail", "--inbound"}, false, "new-chain", ""},
        {{"configure", "1"}, false, nullptr, "missing argument to configure"},
    };
    for (const Case& test : cases) {
        std::string line;
        for (const std::string& word : test.words)
            line += "[" + word + "]";
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = ParseCommandLine(test.words);
        EXPECT_EQ(parsed.help, test.help);
        // The version flag has no column of its own. It must be true for the single word
        // "--version" and false elsewhere, also for {"--version", "send"}, which is an error.
        EXPECT_EQ(parsed.version, test.words == std::vector<std::string>{"--version"});
        EXPECT_EQ(parsed.error, test.error);
        if (test.command == nullptr) {
            EXPECT_EQ(parsed.command, nullptr);
            continue;
        }
        // Asserted because the next lines dereference the command; a null here ends the whole
        // test, not just this row.
        ASSERT_NE(parsed.command, nullptr);
        EXPECT_STREQ(parsed.command->name, test.command);
        // The arguments are the words after the command's name. An empty word counts:
        // {"set-filter", "1", "0", "key", ""} is complete with four arguments, while the same row
        // without "" lacks one.
        EXPECT_EQ(parsed.arguments, Arguments(test.words.begin() + 1, test.words.end()));
    }
}

// Only digits pass, so signs, blanks, a hexadecimal prefix and trailing letters are refused, but
// leading zeros are not: "007" gives 7. 2147483647 is the largest int32, and one more must be
// refused rather than wrap.
TEST(CommandLineTest, NumbersAreWholeDecimalWordsInRange) {
    struct Case {
        const char* text;
        int32 minimum;
        bool valid;
        int32 value;
    };
    const std::vector<Case> cases{
        {"0", 0, true, 0},
        {"0", 1, false, 0},
        {"42", 1, true, 42},
        {"007", 0, true, 7},
        {"2147483647", 0, true, 2147483647},
        {"2147483648", 0, false, 0},
        {"-1", 0, false, 0},
        {"+1", 0, false, 0},
        {" 1", 0, false, 0},
        {"1 ", 0, false, 0},
        {"1x", 0, false, 0},
        {"", 0, false, 0},
        {"0x10", 0, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("'") + test.text + "'");
        // No valid row gives -99, so finding it afterwards shows that a refused word left the
        // output untouched.
        int32 value = -99;
        EXPECT_EQ(ParseNumber(test.text, test.minimum, &value), test.valid);
        EXPECT_EQ(value, test.valid ? test.value : -99);
    }
}

TEST(CommandLineTest, TheUsageTextShowsEveryCommandWithItsArguments) {
    const std::string usage = UsageText();
    EXPECT_EQ(usage.rfind("Usage: chaffwick-maildaemon COMMAND", 0), 0u) << usage;
    for (const Command& command : Commands()) {
        std::string line = std::string("\n  ") + command.name;
        if (command.synopsis[0] != '\0')
            line += std::string(" ") + command.synopsis;
        // The newlines on both sides make this a match of a whole line; a command that is merely
        // the start of a longer line does not count.
        EXPECT_NE(usage.find(line + "\n"), std::string::npos) << line;
    }
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 78u) << line;
}

} // namespace
