// What the words view draws, read from its image: the side, length, height
// and colour of each row's bar, the start text turned in the right-hand
// strip, nothing for an empty database or while the application is busy.
//
// The view is 590 by 300 pixels: its rows end at x = 575, where the strip of
// the arrow buttons begins, so the middle column is at 288.
#include "WordsTestSupport.h"

#include "MessagingTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

using words_test::ColumnExtent;
using words_test::PixelAt;
using words_test::RowExtent;
using words_test::ViewRowMetrics;

constexpr int kMid = 288;
constexpr rgb_color kNewestGenuine = {0, 0, 255, 255};
constexpr rgb_color kNewestSpam = {255, 0, 0, 255};

StatisticsStruct Stats(uint32 age, uint32 genuine, uint32 spam) {
    return {age, genuine, spam};
}

bool AllOneColour(const QImage& image, rgb_color background) {
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            if (PixelAt(image, x, y) != background)
                return false;
        }
    }
    return true;
}

// The box around the pixels that are nearly black: text.
struct Box {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
};

Box TextBox(const QImage& image) {
    Box box;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            const rgb_color pixel = PixelAt(image, x, y);
            if (pixel.red + pixel.green + pixel.blue < 300) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

class WordsViewDrawTest : public words_test::WordsViewTest {
protected:
    // Whether the image shows the view colour alone.
    bool Empty(const QImage& image) {
        rgb_color background;
        InWindow([&] { background = m_View->ViewColor(); });
        return AllOneColour(image, background);
    }
};

// A million messages of each kind make the ratios all but 0, 0.5 and 1, and
// every word common enough for a bar of the full height, so the pixel row
// below a row's top crosses its bar and no letter. (A full bar's last pixel
// row is the next row's top.)
TEST_F(WordsViewDrawTest, BarsLieOnTheSideOfTheRatioAndReachFourFifthsOfTheHalf) {
    SetDatabase(1000000, 1000000,
                {{"a", Stats(1999999, 1000000, 0)},
                 {"b", Stats(1999999, 1000000, 1000000)},
                 {"c", Stats(1999999, 0, 1000000)}});
    const QImage image = Redraw();
    const int line = int(ViewRowMetrics().line);
    const struct {
        int row;
        rgb_color colour;
        std::pair<int, int> extent;
    } cases[] = {
        // 288 - 0.8 * 288 = 57.6 and 288 + 0.8 * (575 - 288) = 517.6, rounded up.
        {0, kNewestGenuine, {58, kMid}},
        {1, kNewestSpam, {kMid, kMid}},
        {2, kNewestSpam, {kMid, 518}},
    };
    for (const auto& c : cases) {
        const int y = c.row * line + 1;
        EXPECT_EQ(RowExtent(image, y, c.colour), c.extent) << "row " << c.row;
        const rgb_color other = c.colour == kNewestSpam ? kNewestGenuine : kNewestSpam;
        EXPECT_EQ(RowExtent(image, y, other), std::make_pair(-1, -1)) << "row " << c.row;
    }
}

// Without spam messages the spam total counts as 1, so a word found only in
// genuine mail gets a ratio near 0, not the middle.
TEST_F(WordsViewDrawTest, AWordOfADatabaseWithoutSpamIsFullyGenuine) {
    SetDatabase(1000000, 0, {{"a", Stats(999999, 1000000, 0)}});
    EXPECT_EQ(RowExtent(Redraw(), 0, kNewestGenuine), std::make_pair(58, kMid));
}

// Ten messages of each kind: a word found in a fifth of them gets the full
// height of the text; the bar is centred on the text's middle. The rows
// change sides, so no bar meets the one above it in the same column.
TEST_F(WordsViewDrawTest, ThePopularityOfAWordGivesTheHeightOfItsBar) {
    SetDatabase(10, 10,
                {{"a", Stats(19, 4, 0)},
                 {"b", Stats(19, 0, 1)},
                 {"c", Stats(19, 2, 0)},
                 {"d", Stats(19, 0, 9)},
                 {"e", Stats(19, 1, 0)}});
    const QImage image = Redraw();
    const words_test::RowMetrics metrics = ViewRowMetrics();
    const struct {
        float popularity;
        bool spam;
    } rows[] = {{1, false}, {0.25f, true}, {0.5f, false}, {1, true}, {0.25f, false}};
    for (int row = 0; row < 5; row++) {
        const float y = row * metrics.line;
        const float height = std::ceil(rows[row].popularity * metrics.text);
        const int top = int(std::ceil(y + metrics.text / 2 - height / 2));
        // Columns that every genuine or every spam bar covers, away from
        // the texts.
        const int column = rows[row].spam ? 380 : 200;
        EXPECT_EQ(ColumnExtent(image, column, int(y), int(y + metrics.line),
                               rows[row].spam ? kNewestSpam : kNewestGenuine),
                  std::make_pair(top, top + int(height)))
            << "row " << row;
    }
}

// The words that were seen last are drawn in the strongest colour, the
// oldest in the palest.
TEST_F(WordsViewDrawTest, TheAgeOfAWordGivesTheShadeOfItsBar) {
    const struct {
        uint32 genuineTotal;
        uint32 spamTotal;
        uint32 oldestAge;
        StatisticsStruct stats;
        rgb_color colour;
    } cases[] = {
        {10, 10, 0, Stats(19, 4, 0), {0, 0, 255, 255}},
        {10, 10, 0, Stats(0, 4, 0), {230, 230, 255, 255}},
        // 230 * 10 / 19 = 121.05
        {10, 10, 0, Stats(10, 4, 0), {109, 109, 255, 255}},
        {10, 10, 0, Stats(0, 0, 4), {255, 230, 230, 255}},
        // A message whose class was changed gives its words the age of the
        // sum of the totals: they are the newest, not beyond.
        {10, 10, 0, Stats(20, 4, 0), {0, 0, 255, 255}},
        // All words of a single message.
        {1, 0, 0, Stats(0, 1, 0), {0, 0, 255, 255}},
        // Words added to an empty store, whose oldest age is unknown.
        {5, 5, 0xFFFFFFFF, Stats(9, 0, 4), {255, 0, 0, 255}},
        {5, 5, 0xFFFFFFFF, Stats(0, 2, 0), {207, 207, 255, 255}},
    };
    for (const auto& c : cases) {
        SetDatabase(c.genuineTotal, c.spamTotal, {{"a", c.stats}}, c.oldestAge);
        const int column = c.colour.red == 255 ? 380 : 200;
        EXPECT_EQ(PixelAt(Redraw(), column, 1), c.colour) << "age " << c.stats.age;
    }
}

// Typed text that no word reaches leaves no rows, only the start text: it
// reads upwards between the arrow buttons, centred on the strip's middle,
// its letters left of the baseline.
TEST_F(WordsViewDrawTest, TheStartTextStandsTurnedInTheStrip) {
    SetDatabase(10, 10, {{"a", Stats(19, 4, 0)}});
    InWindow([&] { m_View->KeyDown("wwwwwwww", 8); });
    const QImage image = Redraw();
    const Box box = TextBox(image);
    const words_test::RowMetrics metrics = ViewRowMetrics();
    const float baseline = 589 - metrics.text + metrics.ascent - 1;
    EXPECT_GE(box.left, 575);
    EXPECT_LE(box.right, baseline + 1);
    EXPECT_GE(box.top, 57);
    EXPECT_LE(box.bottom, 299 - 71);
    EXPECT_GT(box.bottom - box.top, 3 * (box.right - box.left));
    EXPECT_NEAR((box.top + box.bottom) / 2.0, (57 + 299 - 71) / 2.0, 2);
}

TEST_F(WordsViewDrawTest, AnEmptyDatabaseDrawsNoRowsAndNoStartText) {
    SetDatabase(0, 0, {});
    EXPECT_TRUE(Empty(Redraw()));
}

// While the application holds its lock, a draw gives up after its time-out
// and draws nothing; it leaves the totals it last drew, so the next pulse
// after the application lets go draws the changed totals.
TEST_F(WordsViewDrawTest, ADrawWhileTheApplicationIsBusyDrawsNothingAndIsMadeGoodLater) {
    SetDatabase(10, 10, {{"a", Stats(19, 4, 0)}});
    ASSERT_FALSE(Empty(Redraw()));

    ASSERT_TRUE(m_App->Lock());
    InWindow([&] {
        m_App->m_TotalGenuineMessages = 11;
        m_View->Invalidate();
    });
    const bool drewNothing = Empty(Image());
    m_App->Unlock();
    EXPECT_TRUE(drewNothing);
    EXPECT_TRUE(messaging_test::WaitUntil([&] { return !Empty(Image()); }));
}

} // namespace
