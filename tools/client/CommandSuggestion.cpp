// Suggesting the nearest command of the vocabulary table.
#include "CommandSuggestion.h"

#include "PropertyTable.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace client {

namespace {

// Gives the property alone when the command has no word of its own, so the typed command and the
// table's candidates are compared in the same form.
std::string Spelled(uint32 command, const char* property) {
    const CommandSpelling* spelling = FindCommandSpelling(command);
    if (spelling == nullptr || spelling->word == nullptr)
        return property;
    return std::string(spelling->word) + " " + property;
}

// tolower is undefined for negative values other than EOF, and a plain char may be negative for
// bytes above 127, hence the casts.
bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

} // namespace

// Three rows of the table of distances between the prefixes, the last two
// for the swap of neighbours.
size_t EditDistance(const std::string& from, const std::string& to) {
    std::vector<size_t> twoBack(to.size() + 1), previous(to.size() + 1), current(to.size() + 1);
    // Row zero: making the first j letters out of nothing takes j insertions.
    for (size_t j = 0; j <= to.size(); j++)
        previous[j] = j;
    for (size_t i = 1; i <= from.size(); i++) {
        current[0] = i;
        for (size_t j = 1; j <= to.size(); j++) {
            const size_t change = SameLetter(from[i - 1], to[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            // A swap of neighbours continues from the row two back. For "teh" and "the" at i = 3
            // and j = 3, h and e match crosswise, so the cost is twoBack[1] + 1 = 1 instead of two
            // changes.
            if (i > 1 && j > 1 && SameLetter(from[i - 1], to[j - 2]) &&
                SameLetter(from[i - 2], to[j - 1]))
                current[j] = std::min(current[j], twoBack[j - 2] + 1);
        }
        // The two swaps rotate the rows without copying: the finished row becomes previous, and
        // the oldest is reused as current. The result is therefore read from previous, which also
        // holds for an empty from, where row zero is the answer.
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    return previous[to.size()];
}

std::string SuggestCommand(uint32 command, const char* property) {
    if (FindScriptingRow(command, property) != nullptr)
        return "";
    const std::string typed = Spelled(command, property);
    // The best distance starts one above what is tolerated, so a single comparison serves as both
    // cut-off and search. "set Evalute" has 11 characters: 11 / 4 = 2, the start is 3, and
    // distances up to 2 pass.
    size_t bestDistance = std::max<size_t>(1, typed.size() / 4) + 1;
    std::string best;
    // The table ends at the row whose name is null.
    for (const property_info* row = g_ScriptingPropertyList; row->name != nullptr; row++) {
        for (const uint32 rowCommand : RowCommands(*row)) {
            const std::string candidate = Spelled(rowCommand, row->name);
            const size_t distance = EditDistance(typed, candidate);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
    }
    return best;
}

} // namespace client
