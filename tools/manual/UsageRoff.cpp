#include "UsageRoff.h"

#include <optional>
#include <vector>

namespace manual {

namespace {

// The width at which the usage texts are wrapped; a hand-wrapped line may
// end a few columns short of it.
constexpr size_t kWrapWidth = 78;
constexpr size_t kWrapSlack = 6;

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool StartsWithSpace(std::string_view line) {
    return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find_first_of(" \t"));
}

// True when next goes on with the paragraph of line: its first word would
// not have fitted on line.
bool Continues(std::string_view line, std::string_view next) {
    return !StartsWithSpace(next) &&
           line.size() + 1 + FirstWord(next).size() + kWrapSlack > kWrapWidth;
}

struct OptionRow {
    std::string_view names; // "--file PATH" or "--help, -h"
    std::string_view help;
};

// An indented line that begins with a dash and has its help after a gap of
// two or more blanks.
std::optional<OptionRow> SplitOptionRow(std::string_view line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == 0 || start == std::string_view::npos || line[start] != '-')
        return std::nullopt;
    const size_t gap = line.find("  ", start);
    const size_t help = line.find_first_not_of(' ', gap);
    if (gap == std::string_view::npos || help == std::string_view::npos)
        return std::nullopt;
    return OptionRow{line.substr(start, gap - start), line.substr(help)};
}

// The names of an option row with the options in bold and their arguments
// in italics: "\fB\-\-file\fR \fIPATH\fR".
std::string FormattedNames(std::string_view names) {
    std::string formatted;
    while (!names.empty()) {
        const size_t end = names.find(' ');
        std::string_view word = names.substr(0, end);
        names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
        const bool comma = !word.empty() && word.back() == ',';
        if (comma)
            word.remove_suffix(1);
        formatted += word.starts_with('-') ? "\\fB" : "\\fI";
        formatted +=
            EscapedForRoff(word) + "\\fR" + (comma ? "," : "") + (names.empty() ? "" : " ");
    }
    return formatted;
}

// One paragraph of the text, the lines between two blank ones.
std::string BlockToRoff(const std::vector<std::string_view>& block) {
    std::string roff = ".PP\n";
    bool inOption = false;
    bool inHeading = true;
    for (size_t i = 0; i < block.size(); i++) {
        const std::string_view line = block[i];
        if (const std::optional<OptionRow> row = SplitOptionRow(line)) {
            // The break puts the help below a tag narrower than the indent too.
            roff +=
                ".TP\n" + FormattedNames(row->names) + "\n.br\n" + EscapedForRoff(row->help) + "\n";
            inOption = true;
            inHeading = false;
            continue;
        }
        if (inOption && StartsWithSpace(line)) {
            roff += EscapedForRoff(line.substr(line.find_first_not_of(" \t"))) + "\n";
            continue;
        }
        if (inOption)
            roff += ".PP\n";
        inOption = false;
        const bool broken =
            i + 1 < block.size() && !Continues(line, block[i + 1]) && !SplitOptionRow(block[i + 1]);
        // A paragraph's own first lines, each over text that starts anew: its
        // heading (an entry of two commands has a line for each).
        const bool heading = inHeading && broken && !StartsWithSpace(block[i + 1]);
        inHeading = heading;
        roff += (heading ? ".ft B\n" : "") + EscapedForRoff(line) + "\n" +
                (heading ? ".ft R\n" : "") + (broken ? ".br\n" : "");
    }
    return roff;
}

} // namespace

std::string EscapedForRoff(std::string_view line) {
    std::string escaped = line.starts_with('.') || line.starts_with('\'') ? "\\&" : "";
    for (const char c : line) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    return escaped;
}

std::string UsageToRoff(std::string_view text) {
    std::string roff;
    std::vector<std::string_view> block;
    for (const std::string_view line : Lines(text)) {
        if (!IsBlank(line)) {
            block.push_back(line);
            continue;
        }
        if (!block.empty())
            roff += BlockToRoff(block);
        block.clear();
    }
    if (!block.empty())
        roff += BlockToRoff(block);
    return roff;
}

} // namespace manual
