/*
 * Checks the line wrapping on small texts with exact results, and the complete usage text by
 * taking it apart from top to bottom: banner, notice, build line, introduction, then the command
 * entries. The entries are compared with g_ScriptingPropertyList, so a row added to that table is
 * covered without a change here. One test alters a row of this shared table for a moment and puts
 * it back.
 */
#include "UsageText.h"
#include "PropertyTable.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Wrapped(const std::string& text) {
    std::ostringstream stream;
    WrapTextToStream(stream, text.c_str());
    return stream.str();
}

std::string Usage() {
    std::ostringstream stream;
    PrintUsage(stream);
    return stream.str();
}

// Empty lines inside the text are kept as empty strings, but a final newline adds none: "a" and
// "a\n" both give one line. A missing newline at the end therefore needs a check of its own.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Splits at any run of white space, so comparing two results ignores where the lines were broken.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::string Letters(size_t count, char letter = 'a') {
    return std::string(count, letter);
}

} // namespace

// A text longer than 78 is broken at the last white space within indexes 1 to 78. The 79
// characters of blankAt40 thus break at index 40. A rest that fits is written as it is, so its
// trailing blanks survive, while a text of nothing but white space gives no line.
TEST(WrapTextToStream, BreaksAtWhiteSpaceIntoLinesOfAtMost78) {
    const std::string blankAt40 = Letters(40) + " " + Letters(38, 'b');
    ASSERT_EQ(blankAt40.size(), 79u);
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \t\n\r\v\f ", ""},
        {"Short, with trailing blanks  ", "Short, with trailing blanks  \n"},
        {"  \n\tLeading white space goes", "Leading white space goes\n"},
        {Letters(78), Letters(78) + "\n"},
        {blankAt40, Letters(40) + "\n" + Letters(38, 'b') + "\n"},
        // No white space in a line's indexes 1 to 78: cut after 79.
        {Letters(79), Letters(79) + "\n"},
        {Letters(100), Letters(79) + "\n" + Letters(21) + "\n"},
        {Letters(79) + " xyz", Letters(79) + "\n" + "xyz\n"},
        // A run of white space before the break is dropped as a whole.
        {Letters(70) + "     " + Letters(10, 'b'), Letters(70) + "\n" + Letters(10, 'b') + "\n"},
        // A break as early as index 1.
        {"a " + Letters(100, 'b'), "a\n" + Letters(79, 'b') + "\n" + Letters(21, 'b') + "\n"},
        // A newline inside a line stays; one at a break is the break.
        {"one\ntwo", "one\ntwo\n"},
        {Letters(60) + "\n" + Letters(30, 'b'), Letters(60) + "\n" + Letters(30, 'b') + "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrapped(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WrapTextToStream, KeepsEveryWordOfALongTextInOrder) {
    std::string text;
    // 7919 shares no factor with 1000, so the 200 numbers all differ (0, 919, 838 and so on) and a
    // lost or swapped word shows. The words are short enough that a line can break in time, hence
    // the limit of 78 below.
    for (int i = 0; i < 200; i++)
        text += "word" + std::to_string(i * 7919 % 1000) + (i % 9 == 0 ? "  " : " ");
    const std::string wrapped = Wrapped(text);
    for (const std::string& line : Lines(wrapped)) {
        EXPECT_LE(line.size(), 78u) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
    }
    EXPECT_EQ(Words(wrapped), Words(text));
    EXPECT_EQ(Wrapped(text).back(), '\n');
}

TEST(WrapTextToStream, IgnoresANullText) {
    std::ostringstream stream;
    WrapTextToStream(stream, nullptr);
    EXPECT_EQ(stream.str(), "");
}

TEST(PrintUsage, StartsWithTheBannerNoticeBuildLineAndIntroduction) {
    const std::string usage = Usage();
    const std::string banner = "\nChaffwickServer - A Spam Database Server\n";
    ASSERT_EQ(usage.compare(0, banner.size(), banner), 0);
    const std::vector<std::string> lines = Lines(usage.substr(banner.size()));
    ASSERT_GT(lines.size(), 4u);
    EXPECT_FALSE(lines[0].empty()); // the notice
    EXPECT_EQ(lines[0].find("http"), std::string::npos);
    EXPECT_EQ(lines[1], "");
    // "Compiled on Mmm dd yyyy at hh:mm:ss.  " and the revision.
    char month[4] = {};
    int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0, read = 0;
    // The return value counts the six conversions but not %n, so a mismatch at the period after
    // the seconds would go unnoticed there. It would leave read at 0, which the next check
    // catches. %3s and its terminator just fill month.
    EXPECT_EQ(sscanf(lines[2].c_str(), "Compiled on %3s %d %d at %d:%d:%d.  %n", month, &day, &year,
                     &hours, &minutes, &seconds, &read),
              6)
        << lines[2];
    EXPECT_GT(read, 0);
    EXPECT_LT(size_t(read), lines[2].size()) << "no revision text";
    EXPECT_EQ(lines[3], "");

    const std::string commands =
        "\n\nCommands:\n\nQuit\nStop the program.  Useful if it's running as a server.\n\n";
    // The + 1 starts the introduction at the second newline, so a search for "\nUsage:" also
    // matches its first line.
    const size_t introductionStart = usage.find("\n\n", usage.find("Compiled on ")) + 1;
    const size_t commandsStart = usage.find(commands);
    ASSERT_NE(commandsStart, std::string::npos);
    const std::string introduction =
        usage.substr(introductionStart, commandsStart + commands.size() - introductionStart);
    EXPECT_NEAR(double(introduction.size()), 2100, 200);
    EXPECT_EQ(introduction.find("http"), std::string::npos);
    EXPECT_NE(introduction.find("\nUsage: Specify the operation as the first argument followed by "
                                "more\n"),
              std::string::npos);
    for (const std::string& line : Lines(introduction))
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(PrintUsage, HasOneEntryPerTableRowWithItsHeadingWrappedHelpAndAnEmptyLine) {
    const std::string usage = Usage();
    const std::string quitEntry =
        "Quit\nStop the program.  Useful if it's running as a server.\n\n";
    const size_t entriesStart = usage.find(quitEntry);
    ASSERT_NE(entriesStart, std::string::npos);
    const std::vector<std::string> lines = Lines(usage.substr(entriesStart + quitEntry.size()));

    // One cursor runs through the lines over all rows: headings, help, then the empty line. It
    // must end exactly at the last line, so an entry without a row fails as well.
    size_t next = 0;
    for (int i = 0; i < g_ScriptingPropertyRowCount; i++) {
        const property_info& row = g_ScriptingPropertyList[i];
        const std::string name = row.name;
        // One heading line for each command of the row.
        for (const uint32 command : RowCommands(row)) {
            const char* heading = nullptr;
            switch (command) {
            case B_GET_PROPERTY:
                heading = "Get ";
                break;
            case B_SET_PROPERTY:
                heading = "Set ";
                break;
            case B_COUNT_PROPERTIES:
                heading = "Count ";
                break;
            case B_CREATE_PROPERTY:
                heading = "Create ";
                break;
            case B_DELETE_PROPERTY:
                heading = "Delete ";
                break;
            // Other commands are expected as the bare name, as in "Flush". An unknown command in
            // the table would fail here, since its heading gets a prefix.
            default:
                heading = "";
                break;
            }
            const std::string expected =
                heading + name + (command == B_SET_PROPERTY ? " NewValue" : "");
            ASSERT_LT(next, lines.size());
            EXPECT_EQ(lines[next++], expected) << "row " << i;
        }

        std::string help;
        size_t helpLines = 0;
        // The first empty line ends the help, so a row's own text can't contain one. Joining with
        // a blank keeps the words at line ends apart.
        while (next < lines.size() && !lines[next].empty()) {
            EXPECT_LE(lines[next].size(), 78u) << lines[next];
            help += lines[next++] + " ";
            helpLines++;
        }
        EXPECT_GE(helpLines, 1u) << "row " << i;
        EXPECT_EQ(Words(help), Words(row.usage)) << "row " << i;
        ASSERT_LT(next, lines.size());
        EXPECT_EQ(lines[next++], "") << "row " << i;
    }
    EXPECT_EQ(next, lines.size());

    // The loop above takes its expectations from the table, so a row missing there would pass.
    // These literal names would not.
    for (const char* execute : {"Flush", "Purge", "ResetToDefaults", "InstallThings"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), execute), lines.end()) << execute;
    EXPECT_NE(usage.find("\n\nGet ClassifierProfile\nSet ClassifierProfile NewValue\nGets or sets "
                         "the classifier profile"),
              std::string::npos);
}

TEST(PrintUsage, NamesARowOfAnUnknownCommandAsBuggy) {
    property_info& row = g_ScriptingPropertyList[0];
    const uint32 command = row.commands[0];
    row.commands[0] = B_GET_SUPPORTED_SUITES;
    const std::string usage = Usage();
    // Restored before the checks, so that later tests in the same process see the table as it was.
    row.commands[0] = command;
    EXPECT_NE(usage.find("\nBuggy Command: DatabaseFile\n"), std::string::npos);
    EXPECT_EQ(usage.find("\nGet DatabaseFile\n"), std::string::npos);
}
