#include "UsageText.h"

#include "PropertyTable.h"

#include <AppDefs.h>

#include <cstring>

namespace {

// A line holds at most 78 characters when it is broken at white space and 79
// when a word is too long to break.
constexpr size_t kLineBufferSize = 80;
constexpr size_t kLongestPiece = kLineBufferSize - 1;
constexpr size_t kLastBreakIndex = kLongestPiece - 1;

constexpr const char* kBanner = "\nChaffwickServer - A Spam Database Server\n";
constexpr const char* kNotice =
    "Part of Chaffwick, a Bayesian spam classifier; it comes with no warranty.\n\n";
constexpr const char* kBuildLine =
    "Compiled on " __DATE__ " at " __TIME__ ".  Revision " CHAFFWICK_REVISION ".";

// Printed as it stands, lines of at most 79 characters.
constexpr const char* kIntroduction = R"(
This program classifies e-mail messages as spam (junk mail) or as genuine
mail.  It learns which is which from example messages of both kinds that you
give it.  From them it keeps a list of the words found in those messages,
with the probability that each word comes from a spam or from a genuine
message, and it uses those probabilities to classify new messages.  When its
classification stops working well, for instance because the spammers have
changed their vocabulary, give it some new examples of each kind.

The basic method, a spam probability for every word worked out from how often
the word shows up in spam and in genuine mail, comes from early work on
Bayesian spam filtering.

The better way of combining the probabilities of a message's words into one
score, the nth root of their product, came from later work on that method; it
is the graded scoring mode.

The chi-squared scoring mode asks whether the word probabilities of a message
look random, with a test derived from the central limit theorem.  It gives
values near 0 for genuine mail, near 1 for spam, and values in the middle
when it can't decide.

Thanks also go to the designer of the program's icon.

Usage: Specify the operation as the first argument followed by more
information as appropriate.  The program's configuration (such as the
database file to use, or whether files that aren't e-mail may be added)
affects how the operation is done.  In command-line mode the program does the
operation and then exits.  If a copy is already running in window or server
mode, a command-line invocation just sends the command to that running
server, and the result is printed by the server.  The server can also be
controlled with scripting messages from other programs, such as the
chaffwick-script tool.  When the program is started without any arguments,
it opens a window.  For example, "ChaffwickServer set Spam junk1 junk2" adds
two spam files and "ChaffwickServer set Evaluate letter" rates a message.

Commands:

Quit
Stop the program.  Useful if it's running as a server.

)";

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The length of the next line of a text that holds more than a line: up to
// the start of the white space nearest before index 79, or all 79
// characters when there is none after the first.
size_t BreakPoint(const char* line) {
    size_t k = kLastBreakIndex;
    while (k >= 1 && !IsWhiteSpace(line[k]))
        k--;
    if (k == 0)
        return kLongestPiece;
    while (k > 1 && IsWhiteSpace(line[k - 1]))
        k--;
    return k;
}

// An entry's heading shows its command as it is typed: the verb of its
// command word, or nothing for an executed property, whose name is typed
// alone.
const char* HeadingVerb(uint32 command) {
    const CommandSpelling* spelling = FindCommandSpelling(command);
    if (spelling == nullptr)
        return "Buggy Command: ";
    return spelling->word != nullptr ? spelling->verb : "";
}

// A row that takes several commands has a heading line for each.
void PrintEntry(std::ostream& stream, const property_info& row) {
    for (const uint32 command : RowCommands(row)) {
        stream << HeadingVerb(command) << row.name;
        // A set command is typed with its value.
        if (command == B_SET_PROPERTY)
            stream << " NewValue";
        stream << "\n";
    }
    WrapTextToStream(stream, row.usage);
    stream << "\n";
}

} // namespace

std::ostream& PrintUsage(std::ostream& stream) {
    stream << kBanner << kNotice;
    WrapTextToStream(stream, kBuildLine);
    stream << kIntroduction;
    for (const property_info* row = g_ScriptingPropertyList; row->name != nullptr; row++)
        PrintEntry(stream, *row);
    return stream << std::flush;
}

void WrapTextToStream(std::ostream& stream, const char* text) {
    if (text == nullptr)
        return;
    char line[kLineBufferSize];
    line[kLongestPiece] = 0;
    const char* position = text;
    while (true) {
        while (IsWhiteSpace(*position))
            position++;
        if (*position == 0)
            return;
        strncpy(line, position, kLongestPiece);
        size_t length = strlen(line);
        if (length == kLongestPiece) {
            length = BreakPoint(line);
            line[length] = 0;
        }
        stream << line << std::endl;
        position += length;
    }
}
