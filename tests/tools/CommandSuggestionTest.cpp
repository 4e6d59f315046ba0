// The suggestion of the nearest command after a typing mistake, and the
// edit distance it rests on.
#include "CommandSuggestion.h"

#include "ArgumentConversion.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

namespace {

TEST(CommandSuggestionTest, SuggestsTheNearestCommandOnlyWhenCloseEnough) {
    const struct {
        const char* word; // the command word, or the property alone to execute
        const char* property;
        const char* suggestion;
    } cases[] = {
        {"set", "Evalute", "set Evaluate"},
        {"SET", "EVALUTE", "set Evaluate"},         // any letter case
        {"get", "Spam", "set Spam"},                // the wrong command word
        {"Flsuh", nullptr, "Flush"},                // two letters swapped
        {"Purg", nullptr, "Purge"},                 // one letter for four typed
        {"get", "DatabseFile", "get DatabaseFile"}, // one missing
        {"set", "SpamStrin", "set SpamString"},     //
        {"set", "EvaluateXYZW", "set Evaluate"},    // a quarter wrong
        {"set", "EvaluateXYZWV", ""},               // more than a quarter
        {"Fls", nullptr, ""},                       // two letters of three
        {"Bananas", nullptr, ""},
        {"x", nullptr, ""},
        {"set", "Evaluate", ""}, // a command of the vocabulary
        {"flush", nullptr, ""},  // one in another letter case
        // Both commands of a row that takes two.
        {"set", "ClassifierProfile", ""},
        {"get", "ClassifierProfile", ""},
        {"set", "ClassifierProfil", "set ClassifierProfile"},
        {"get", "ClasifierProfile", "get ClassifierProfile"},
    };
    for (const auto& c : cases) {
        const bool execute = c.property == nullptr;
        const std::string suggestion = client::SuggestCommand(
            execute ? B_EXECUTE_PROPERTY : CommandForWord(c.word), execute ? c.word : c.property);
        EXPECT_EQ(suggestion, c.suggestion) << c.word << " " << (execute ? "" : c.property);
    }
}

TEST(CommandSuggestionTest, CountsChangesInsertionsDeletionsAndSwapsAnyCase) {
    const struct {
        const char* from;
        const char* to;
        size_t distance;
    } cases[] = {
        {"", "", 0},      {"", "abc", 3},      {"abc", "", 3},           {"abc", "ABC", 0},
        {"ab", "ba", 1},  {"abcd", "acbd", 1}, {"kitten", "sitting", 3}, {"Flush", "Flsuh", 1},
        {"ca", "abc", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client::EditDistance(c.from, c.to), c.distance) << c.from << " -> " << c.to;
        EXPECT_EQ(client::EditDistance(c.to, c.from), c.distance) << c.to << " -> " << c.from;
    }
}

} // namespace
