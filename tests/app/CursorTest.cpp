// BCursor's reading of the 68-byte layout, and how BApplication::SetCursor
// records the cursor and hands it to the handler that the interface kit
// installs (here a test's own), with the system default as null.
#include "TestEnvironment.h"

#include <AppCursor.h>
#include <Application.h>
#include <Cursor.h>
#include <Errors.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Layout = std::array<uint8, BCursor::kDataSize>;

// A 16 by 16 cursor: the colour rows count up, the mask rows down, so that a
// swapped or shifted copy shows.
Layout MakeLayout(uint8 size = 16, uint8 depth = 1, uint8 hotY = 7, uint8 hotX = 3) {
    Layout layout{};
    layout[0] = size;
    layout[1] = depth;
    layout[2] = hotY;
    layout[3] = hotX;
    for (size_t i = 0; i < 32; i++) {
        layout[4 + i] = uint8(i);
        layout[36 + i] = uint8(0xff - i);
    }
    return layout;
}

TEST(CursorTest, ReadsTheHotSpotAndBothBitmaps) {
    const Layout layout = MakeLayout();
    const BCursor cursor(layout.data());
    ASSERT_EQ(cursor.InitCheck(), B_OK);
    EXPECT_EQ(cursor.HotSpotX(), 3);
    EXPECT_EQ(cursor.HotSpotY(), 7);
    EXPECT_TRUE(std::equal(layout.begin() + 4, layout.begin() + 36, cursor.ColourBits()));
    EXPECT_TRUE(std::equal(layout.begin() + 36, layout.end(), cursor.MaskBits()));
}

TEST(CursorTest, RefusesOtherSizesDepthsAndHotSpots) {
    struct Case {
        const char* what;
        Layout layout;
    };
    const std::vector<Case> cases = {
        {"a 32-pixel cursor", MakeLayout(32)},
        {"size 0", MakeLayout(0)},
        {"an 8-bit cursor", MakeLayout(16, 8)},
        {"depth 0", MakeLayout(16, 0)},
        {"a hot spot below the cursor", MakeLayout(16, 1, 16, 0)},
        {"a hot spot right of the cursor", MakeLayout(16, 1, 0, 200)},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(BCursor(test.layout.data()).InitCheck(), B_BAD_VALUE) << test.what;
    }
    EXPECT_EQ(BCursor(nullptr).InitCheck(), B_BAD_VALUE);
}

// What the handler was handed: the hot spot's x, or -1 for the default.
class CursorHandlerTest : public testing::Test {
protected:
    void TearDown() override { BPrivate::AppCursor::SetHandler({}); }
    void Install() {
        BPrivate::AppCursor::SetHandler([this](const BCursor* cursor) {
            m_Shown.push_back(cursor != nullptr ? cursor->HotSpotX() : -1);
        });
    }

    testing_support::TemporaryHome m_Home;
    std::vector<int32> m_Shown;
};

TEST_F(CursorHandlerTest, ACursorSetBeforeTheHandlerIsShownWhenItComes) {
    BApplication application("application/x-vnd.chaffwick-cursor-test");
    auto* cursor = new BCursor(MakeLayout(16, 1, 0, 5).data());
    application.SetCursor(cursor);
    // The application may delete its cursor at once: a copy was kept.
    delete cursor;
    Install();
    EXPECT_EQ(m_Shown, std::vector<int32>{5});
}

TEST_F(CursorHandlerTest, NullTheDefaultAndABadCursorAllMeanTheSystemCursor) {
    BApplication application("application/x-vnd.chaffwick-cursor-test");
    Install();
    const BCursor busy(MakeLayout(16, 1, 0, 9).data());
    const BCursor bad(MakeLayout(32).data());
    application.SetCursor(&busy);
    application.SetCursor(B_CURSOR_SYSTEM_DEFAULT);
    application.SetCursor(&busy);
    application.SetCursor(nullptr);
    application.SetCursor(&bad);
    EXPECT_EQ(m_Shown, (std::vector<int32>{-1, 9, -1, 9, -1, -1}));
}

} // namespace
