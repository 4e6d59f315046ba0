// The layout of the controls view, computed from the measured control
// metrics: row heights, centring, right-aligned buttons, number widths,
// dividers, and the names, labels, resizing modes and flags of each row.
#include "WindowTestFixture.h"

#include "ControlMetrics.h"
#include "ControlRows.h"
#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "WordsView.h"

#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TextControl.h>

#include <algorithm>
#include <cmath>

namespace {

// Works out the expected geometry from the same font widths, control heights and margin that the
// view uses, so the checks hold for whatever font is installed. The row arithmetic is first tested
// alone with fixed numbers. The other tests start the window and then read the frames, labels and
// menus of the real views inside WithWindow. The measured globals are read after Start(), and the
// row test insists that they are positive before it relies on them.
float Width(const char* text) {
    return be_plain_font->StringWidth(text);
}

// GetPreferredSize fills in both dimensions; the height is dropped because the tests take heights
// from the measured metrics.
float Preferred(BView* view) {
    float width = 0;
    float height = 0;
    view->GetPreferredSize(&width, &height);
    return width;
}

} // namespace

// Rounding the double up directly would turn 20 into 23. The other cases round up normally: 21
// gives 23.1 and so 24, 24 gives 26.4 and so 27, and a height of zero stays zero.
TEST(ControlRowsTest, RowsAreElevenTenthsHighRoundedUpAfterRoundingToFloat) {
    struct Case {
        float h;
        float rowHeight;
    };
    // 1.1 × 20 is 22.000000000000004 in double but 22 in float.
    for (const Case& c : {Case{20, 22}, Case{21, 24}, Case{10, 11}, Case{24, 27}, Case{0, 0}})
        EXPECT_EQ(ControlRows::RowHeight(c.h), c.rowHeight) << c.h;
}

TEST(ControlRowsTest, CentresControlsAndAlignsFromARunningEdge) {
    ControlRows rows(BRect(0, 5, 300, 400), 10);
    rows.StartRow(20);
    // A control height of 20 makes the row 22 high. A control of 15 leaves 7 spare, half of which
    // is 3.5, rounded up to 4, so its top is at 5 + 4 = 9.
    EXPECT_EQ(rows.CentredTop(15), 5 + std::ceil((22 - 15) * 0.5f));
    // The first control placed from the right touches the edge itself; the margin of 10 is not
    // taken off before it.
    EXPECT_EQ(rows.ToEdge(15).right, 300);
    rows.EndRow();
    // The next row starts at 5 + 22 = 27, so rows follow each other without the margin between
    // them.
    EXPECT_EQ(rows.RowTop(), 27);
}

class ControlsLayoutTest : public WindowTest {};

TEST_F(ControlsLayoutTest, RowsStackFromTheTopWithEachControlCentred) {
    Start();
    const float m = g_MarginBetweenControls;
    const float B = g_ButtonHeight;
    const float T = g_TextBoxHeight;
    const float C = g_CheckBoxHeight;
    const float P = g_PopUpMenuHeight;
    // If a metric were zero, many of the comparisons below would hold for views without any size,
    // so the test stops here instead.
    ASSERT_GT(m, 0);
    ASSERT_GT(B, 0);
    ASSERT_GT(T, 0);
    ASSERT_GT(C, 0);
    ASSERT_GT(P, 0);
    struct Row {
        float h;
        std::vector<std::pair<const char*, float>> controls; // name, own height
    };
    // The order of the entries is the order from top to bottom, since each row's top is the sum of
    // the heights before it. A row's height comes from its tallest kind of control, which is why
    // the first row, with buttons and a text box, takes the larger of the two.
    const std::vector<Row> table = {
        {std::max(B, T), {{"Create Button", B}, {"Browse Button", B}, {"File Name", T}}},
        {T, {{"Purge Age", T}}},
        {T, {{"Purge Popularity", T}}},
        {C, {{"Ignore Check", C}}},
        {C, {{"ServerMode Check", C}}},
        {P, {{"TokenizeModeMenuBar", P}}},
        {P, {{"ScoringModeMenuBar", P}}},
        {P, {{"ClassifierProfileMenuBar", P}}},
        {B, {{"Install Button", B}, {"Reset Button", B}}},
        {B, {{"Estimate Button", B}, {"Example Button", B}, {"About Button", B}}},
        {T, {{"Genuine Count", T}, {"Word Count", T}, {"Spam Count", T}}},
    };
    WithWindow([&] {
        float rowTop = 0;
        std::vector<float> rowTops;
        for (const Row& row : table) {
            // The product is taken in double, narrowed to float and only then rounded up, in step
            // with RowHeight. Any other order could be one pixel off, as with a height of 20.
            const float rowHeight = std::ceil(float(1.1 * double(row.h)));
            rowTops.push_back(rowTop);
            for (const auto& [name, c] : row.controls) {
                BView* view = FindView(name);
                ASSERT_NE(view, nullptr) << name;
                // Each control is centred by its own height, not the row's, so a text box beside
                // taller buttons starts lower than they do. Half pixels round down the screen: 7
                // spare pixels put the control 4 below the row's top.
                EXPECT_EQ(view->Frame().top, rowTop + std::ceil((rowHeight - c) * 0.5f)) << name;
                EXPECT_EQ(view->Frame().Height(), c) << name;
            }
            rowTop += rowHeight;
        }
        // The purge button spans the two purge rows, centred on both.
        BView* purge = FindView("Purge Button");
        // Entry 1 is the purge age row and entry 3 the row after purge popularity, so the
        // difference is the height of both purge rows. With T = 20 that is 44, the button is 40
        // high, and it starts 2 below the first of the two.
        const float twoRows = rowTops[3] - rowTops[1];
        EXPECT_EQ(purge->Frame().top, rowTops[1] + std::ceil((twoRows - 2 * T) * 0.5f));
        EXPECT_EQ(purge->Frame().Height(), 2 * T);
        // The view ends below the last row; the words view starts under it.
        EXPECT_EQ(Controls()->Frame().Height(), rowTop + 1);
        ASSERT_NE(Window()->m_WordsViewPntr, nullptr);
        // The edges of a BRect are inclusive, so the first free pixel row is bottom + 1. Using
        // bottom itself would make the two views overlap by one row.
        EXPECT_EQ(Window()->m_WordsViewPntr->Frame().top, Controls()->Frame().bottom + 1);
        EXPECT_EQ(Window()->m_WordsViewPntr->Frame().bottom, Window()->Bounds().bottom);
    });
}

TEST_F(ControlsLayoutTest, ButtonsAlignRightFromARunningEdgeAndLeftOnesTakeTheirPreferredWidth) {
    Start();
    const float m = g_MarginBetweenControls;
    WithWindow([&] {
        const float right = Controls()->Bounds().right;
        BView* create = FindView("Create Button");
        BView* browse = FindView("Browse Button");
        BView* name = FindView("File Name");
        EXPECT_EQ(create->Frame().right, right);
        EXPECT_EQ(create->Frame().Width(), Preferred(create));
        // Each further button ends one margin to the left of the button placed before it, so the
        // result depends on placing Create first.
        EXPECT_EQ(browse->Frame().right, create->Frame().left - m);
        EXPECT_EQ(browse->Frame().Width(), Preferred(browse));
        EXPECT_EQ(name->Frame().left, 0);
        // The name field gets whatever is left between the left edge and the buttons, so longer
        // button labels make it narrower.
        EXPECT_EQ(name->Frame().right, browse->Frame().left - m);

        BView* reset = FindView("Reset Button");
        EXPECT_EQ(reset->Frame().right, right);
        EXPECT_EQ(reset->Frame().Width(), Preferred(reset));
        for (const char* atLeft :
             {"Install Button", "Estimate Button", "Ignore Check", "ServerMode Check"}) {
            BView* view = FindView(atLeft);
            EXPECT_EQ(view->Frame().left, 0) << atLeft;
            EXPECT_EQ(view->Frame().Width(), Preferred(view)) << atLeft;
        }
        BView* estimate = FindView("Estimate Button");
        BView* example = FindView("Example Button");
        BView* about = FindView("About Button");
        EXPECT_EQ(example->Frame().left, estimate->Frame().right + m);
        EXPECT_EQ(example->Frame().Width(), Preferred(example));
        EXPECT_EQ(about->Frame().left, example->Frame().right + m);
        // Both edges of the About button are fixed here, so it fills the rest of the row and its
        // preferred width is not checked. That is only the starting layout: by the resizing modes,
        // it is the Example button that stretches later while About keeps to the right edge.
        EXPECT_EQ(about->Frame().right, right);

        BView* popularity = FindView("Purge Popularity");
        BView* purge = FindView("Purge Button");
        EXPECT_EQ(purge->Frame().left, popularity->Frame().right + m);
        // This width comes from the label alone, twice its measured width, and not from the
        // button's preferred size.
        EXPECT_EQ(purge->Frame().Width(), std::ceil(2 * Width("Purge!")));

        for (const char* bar : {"TokenizeModeMenuBar", "ScoringModeMenuBar"}) {
            EXPECT_EQ(FindView(bar)->Frame().left, 0) << bar;
            EXPECT_EQ(FindView(bar)->Frame().right, right) << bar;
        }
    });
}

TEST_F(ControlsLayoutTest, NumberFieldsAreAsWideAsLabelAndSampleAndDividersFollowTheLabel) {
    Start();
    const float m = g_MarginBetweenControls;
    struct Case {
        const char* name;
        const char* sample; // null: the field runs to the buttons
    };
    WithWindow([&] {
        const float right = Controls()->Bounds().right;
        for (const Case& c :
             {Case{"File Name", nullptr}, Case{"Purge Age", " 12345678 "},
              Case{"Purge Popularity", " 12345678 "}, Case{"Genuine Count", "87654321"},
              Case{"Word Count", "87654321"}, Case{"Spam Count", "87654321"}}) {
            auto* control = Find<BTextControl>(c.name);
            ASSERT_NE(control, nullptr) << c.name;
            // The divider is where the label's part ends and the text's part begins. With a label
            // 100 wide and a margin of 8 it is at 108.
            EXPECT_EQ(control->Divider(), Width(control->Label()) + m) << c.name;
            if (c.sample != nullptr) {
                // Continuing with a sample 60 wide, the field is 100 + 60 + 24 = 184. That leaves
                // 76 to the right of the divider, the sample with a margin on either side. The
                // blanks in a sample are measured too.
                EXPECT_EQ(control->Frame().Width(),
                          Width(control->Label()) + Width(c.sample) + 3 * m)
                    << c.name;
            }
        }
        BView* genuine = FindView("Genuine Count");
        BView* words = FindView("Word Count");
        BView* spam = FindView("Spam Count");
        EXPECT_EQ(genuine->Frame().left, 0);
        // Centred on the view's width and rounded up to a whole pixel: with a right edge of 400
        // and a field 101 wide, 200 - 50.5 = 149.5 becomes 150.
        EXPECT_EQ(words->Frame().left, std::ceil(right * 0.5f - words->Frame().Width() * 0.5f));
        EXPECT_EQ(spam->Frame().right, right);
    });
}

TEST_F(ControlsLayoutTest, EachRowHasItsNameLabelResizingModeAndFlags) {
    Start();
    struct Case {
        const char* name;
        const char* label; // null: not a control
        uint32 resizingMode;
        uint32 flags;
    };
    const uint32 leftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;
    const uint32 rightTop = B_FOLLOW_RIGHT | B_FOLLOW_TOP;
    const uint32 navigable = B_WILL_DRAW | B_NAVIGABLE;
    const Case cases[] = {
        {"Create Button", "Create", rightTop, navigable},
        {"Browse Button", "Browse", rightTop, navigable},
        {"File Name", "Database File Name:", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
         B_WILL_DRAW | B_NAVIGABLE_JUMP | B_NAVIGABLE},
        {"Purge Age", "Purge Age (words added this many or more messages ago may get deleted):",
         leftTop, navigable},
        {"Purge Popularity",
         "Purge Popularity (words that occur in this many or fewer e-mail messages may get "
         "deleted):",
         leftTop, navigable},
        {"Purge Button", "Purge!", leftTop, navigable},
        {"Ignore Check",
         "Ignore Previous Classification (so that previously classified messages can be added "
         "again, otherwise only a change in classification is recognized)",
         leftTop, navigable},
        {"ServerMode Check",
         "Server Mode (errors printed on the standard error stream rather than in alert boxes, "
         "window minimized)",
         leftTop, navigable},
        {"TokenizeModeMenuBar", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0},
        {"ScoringModeMenuBar", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0},
        {"ClassifierProfileMenuBar", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0},
        {"Install Button", "Install MIME Types & Make Indices on All Drives", leftTop, navigable},
        {"Reset Button", "Reset Settings to Defaults", rightTop, navigable},
        {"Estimate Button", "Estimate Spam Ratio of a New Message", leftTop, navigable},
        {"Example Button", "Add Example of Spam/Genuine", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
         B_FULL_UPDATE_ON_RESIZE | navigable},
        {"About Button", "About this fine program...", rightTop, navigable},
        {"Genuine Count", "Genuine Messages:", leftTop, B_WILL_DRAW},
        {"Word Count", "Word Count:", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, B_WILL_DRAW},
        {"Spam Count", "Spam Messages:", rightTop, B_WILL_DRAW},
    };
    WithWindow([&] {
        // These two are compared as plain numbers, so they also notice a change in the value of
        // the constants behind them, which the rows below would not.
        EXPECT_EQ(Controls()->ResizingMode(), 0x1214u);
        EXPECT_EQ(Controls()->Flags(), 0x3c000000u);
        for (const Case& c : cases) {
            BView* view = FindView(c.name);
            ASSERT_NE(view, nullptr) << c.name;
            EXPECT_EQ(view->Parent(), Controls()) << c.name;
            EXPECT_EQ(view->ResizingMode(), c.resizingMode) << c.name;
            // The menu bars leave the loop here, so the 0 in their flags column is a filler that
            // is not compared.
            if (c.label == nullptr)
                continue;
            auto* control = dynamic_cast<BControl*>(view);
            ASSERT_NE(control, nullptr) << c.name;
            EXPECT_STREQ(control->Label(), c.label);
            EXPECT_EQ(view->Flags(), c.flags) << c.name;
        }
        // The totals only display numbers: they are disabled, and the table above gives them no
        // navigation flag, unlike the purge fields that the user edits.
        for (const char* total : {"Genuine Count", "Word Count", "Spam Count"})
            EXPECT_FALSE(Find<BControl>(total)->IsEnabled()) << total;
        EXPECT_TRUE(Find<BControl>("Purge Age")->IsEnabled());
    });
}

TEST_F(ControlsLayoutTest, ModeMenusListEveryModeWithItsHelpText) {
    Start();
    WithWindow([&] {
        BPopUpMenu* tokenize = Controls()->m_TokenizeModePopUpMenuPntr;
        BPopUpMenu* scoring = Controls()->m_ScoringModePopUpMenuPntr;
        BPopUpMenu* profile = Controls()->m_ClassifierProfilePopUpMenuPntr;
        ASSERT_NE(tokenize, nullptr);
        ASSERT_NE(scoring, nullptr);
        ASSERT_NE(profile, nullptr);
        // The counts are asserted, not just expected, because the lines below dereference items by
        // index.
        ASSERT_EQ(tokenize->CountItems(), 8);
        ASSERT_EQ(scoring->CountItems(), 2);
        ASSERT_EQ(profile->CountItems(), 2);
        EXPECT_STREQ(tokenize->Name(), "TokenizeModePopUpMenu");
        EXPECT_STREQ(scoring->Name(), "ScoringModePopUpMenu");
        EXPECT_STREQ(profile->Name(), "ClassifierProfilePopUpMenu");
        for (BPopUpMenu* menu : {tokenize, scoring, profile}) {
            // Radio mode keeps one item marked at a time, and the label of the marked item is what
            // the closed menu shows. Together they make the mark the visible sign of the current
            // mode.
            EXPECT_TRUE(menu->IsRadioMode());
            EXPECT_TRUE(menu->IsLabelFromMarked());
        }
        EXPECT_STREQ(tokenize->ItemAt(3)->Label(),
                     "AnyText - Examines all text/* parts of the e-mail, including HTML parts.");
        EXPECT_STREQ(scoring->ItemAt(1)->Label(),
                     "ChiSquared - Uses Chi-Squared statistics test.  Score near 0 for genuine, "
                     "near 1 for spam and inbetween if it is unsure.  No shades of spaminess.");
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix. The help text after it is left open.
        EXPECT_EQ(std::string(scoring->ItemAt(0)->Label()).rfind("Robinson - ", 0), 0u);
        EXPECT_STREQ(profile->ItemAt(0)->Label(),
                     "Classic - The tokenize and scoring modes above, as they stand.");
        EXPECT_EQ(std::string(profile->ItemAt(1)->Label()).rfind("Precise - ", 0), 0u);
    });
}
