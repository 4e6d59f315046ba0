/*
 * Returns texts of up to 1024 bytes whole and shortens longer ones, stating their full length.
 */
#include "CommandTextExcerpt.h"

std::string CommandTextExcerpt(std::string_view text) {
    if (text.size() <= kQuotedCommandBytes)
        return std::string(text);
    return std::string(text.substr(0, kQuotedCommandBytes)) + "... (" +
           std::to_string(text.size()) + " bytes)";
}
