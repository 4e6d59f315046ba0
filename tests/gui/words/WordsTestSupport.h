// Helpers for the tests of the words view and the estimate display: the
// application with a word database that the test fills, running in a thread
// of the test as it runs in the program, and the alerts that the code under
// test raises, read and closed as a person would.
#pragma once

#include "ScriptingTestFixture.h"
#include "WordStore.h"
#include "WordsView.h"

#include <GraphicsDefs.h>
#include <Window.h>

#include <QImage>

#include <functional>
#include <optional>
#include <ostream>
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

// The words view alone in a window of 590 by 300 pixels, shown, with the
// application's database as the test sets it.
class WordsViewTest : public WordsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs call as the window's thread runs the view: with the window locked.
    void InWindow(const std::function<void()>& call);
    // As WordsTest::SetDatabase, with the window locked too, so that no draw
    // or pulse of the view reads the database meanwhile.
    void SetDatabase(uint32 genuineTotal, uint32 spamTotal, const WordList& words,
                     uint32 oldestAge = 0);
    // Returns once the window has handled what was posted to it before, and
    // the messages that handling posted in turn (a control's invocation).
    void Sync();
    // Waits until the window has drawn what is invalid; the view's image.
    QImage Image();
    // Invalidates the whole view and waits for the new image.
    QImage Redraw();
    std::string StartText();
    // Posts a message to the view, as the kit does with the user's input.
    void Post(BMessage* message);

    BWindow* m_Window = nullptr;
    WordsView* m_View = nullptr;
};

// The measures of the view's rows, from its font: 1.1 times the plain font.
struct RowMetrics {
    float line;   // a row's height
    float ascent; // from a row's top to its baseline
    float text;   // the height of its text
};
RowMetrics ViewRowMetrics();

rgb_color PixelAt(const QImage& image, int x, int y);
// The first and last x of row y that have exactly the colour; -1 and -1
// when none has.
std::pair<int, int> RowExtent(const QImage& image, int y, rgb_color colour);
// The first and last y from top to bottom of column x that have exactly the
// colour.
std::pair<int, int> ColumnExtent(const QImage& image, int x, int top, int bottom, rgb_color colour);

// Waits for an alert with the title, takes its text and presses its first
// button; nothing when no such alert shows within the tests' patience.
std::optional<std::string> CloseAlert(const char* title);
// Closes the next estimate alert and checks that it is the one of the file
// at path.
void CloseEstimateOf(const std::string& path);
// How many alerts with the title are showing.
int CountAlerts(const char* title);

} // namespace words_test

// Colours as (red, green, blue, alpha) in the tests' messages.
void PrintTo(const rgb_color& colour, std::ostream* stream);
