// Helpers for the tests of the words view and the estimate display: the
// application with a word database that the test fills, running in a thread
// of the test as it runs in the program, and the alerts that the code under
// test raises, read and closed as a person would.
#pragma once

#include "ScriptingTestFixture.h"
#include "WordStore.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace words_test {

using WordList = std::vector<std::pair<std::string, StatisticsStruct>>;

class WordsTest : public scripting_test::ScriptingTest {
protected:
    // The application evaluates in mode Whole, so a file's words are
    // exactly the words of its text.
    void SetUp() override;

    // Replaces the word database in memory, under the application's lock.
    void SetDatabase(uint32 genuineTotal, uint32 spamTotal, const WordList& words,
                     uint32 oldestAge = 0);
    // A file of the test's home holding text; its path.
    std::string WriteFile(const std::string& name, const std::string& text);
};

// Waits for an alert with the title, takes its text and presses its first
// button; nothing when no such alert shows within the tests' patience.
std::optional<std::string> CloseAlert(const char* title);
// Whether an alert with the title is showing.
bool AlertShowing(const char* title);

} // namespace words_test
