// The application's cursor and window icon on the screen. Each case runs in
// a process of its own (CTest runs them one by one), so the first case sees
// the interface kit before it has started.
#include "TestEnvironment.h"

#include <Application.h>
#include <Cursor.h>
#include <InterfaceThread.h>
#include <Resources.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using BPrivate::InterfaceThread;

namespace {

constexpr type_code kLargeIconType = 0x49434f4e; // 'ICON'
constexpr type_code kMiniIconType = 0x4d49434e;  // 'MICN'

// A large icon of one colour (red, green, blue, alpha bytes) and a mini icon
// one byte short, which the kit must leave out.
std::array<uint8, 32 * 32 * 4> LargeIcon() {
    std::array<uint8, 32 * 32 * 4> pixels{};
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 255;
    }
    return pixels;
}
const std::array<uint8, 32 * 32 * 4> kLargeIcon = LargeIcon();
const std::array<uint8, 16 * 16 * 4 - 1> kShortMiniIcon{};
const BPrivate::resource_entry kEntries[] = {
    {kLargeIconType, 101, "BEOS:L:STD_ICON", kLargeIcon.data(), kLargeIcon.size()},
    {kMiniIconType, 101, "BEOS:M:STD_ICON", kShortMiniIcon.data(), kShortMiniIcon.size()},
};
const BPrivate::ResourceTable s_Table(kEntries, std::size(kEntries));

// A cursor with the hot spot at (x 4, y 6): black top row, the rest white,
// the left half shown.
std::array<uint8, BCursor::kDataSize> CursorLayout() {
    std::array<uint8, BCursor::kDataSize> layout{16, 1, 6, 4};
    layout[4] = 0xff;
    layout[5] = 0xff;
    for (size_t row = 0; row < 16; row++) {
        layout[36 + 2 * row] = 0xff;
    }
    return layout;
}

// What Qt shows as the override cursor, once the calls queued so far ran.
std::optional<QCursor> ShownCursor() {
    std::optional<QCursor> shown;
    InterfaceThread::Call([&shown] {
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            shown = *cursor;
        }
    });
    return shown;
}

class CursorTest : public testing::Test {
protected:
    testing_support::TemporaryHome m_Home;
    BApplication m_Application{"application/x-vnd.chaffwick-cursor-test"};
    const std::array<uint8, BCursor::kDataSize> m_Layout = CursorLayout();
    const BCursor m_Cursor{m_Layout.data()};
};

TEST_F(CursorTest, SetBeforeTheKitRunsItIsOnlyRecordedThenShown) {
    m_Application.SetCursor(&m_Cursor);
    // Setting the cursor did not start Qt.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);

    const std::optional<QCursor> shown = ShownCursor();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown->hotSpot(), QPoint(4, 6));
    bool bitsRight = false;
    InterfaceThread::Call([&] {
        const QImage colour = shown->bitmap().toImage().convertToFormat(QImage::Format_Mono);
        const QImage mask = shown->mask().toImage().convertToFormat(QImage::Format_Mono);
        // Qt's bitmaps: colour 1 (black) where set, and shown where the mask is set.
        bitsRight = colour.pixelIndex(0, 0) == 1 && colour.pixelIndex(0, 1) == 0 &&
                    mask.pixelIndex(7, 9) == 1 && mask.pixelIndex(8, 9) == 0;
    });
    EXPECT_TRUE(bitsRight);
}

TEST_F(CursorTest, TheDefaultCursorTakesTheApplicationsCursorAway) {
    InterfaceThread::Call([] {});
    m_Application.SetCursor(&m_Cursor);
    EXPECT_TRUE(ShownCursor().has_value());
    m_Application.SetCursor(B_CURSOR_SYSTEM_DEFAULT);
    EXPECT_FALSE(ShownCursor().has_value());
    m_Application.SetCursor(&m_Cursor);
    m_Application.SetCursor(&m_Cursor);
    m_Application.SetCursor(nullptr);
    // One override at most was pushed, so nothing of ours is left.
    EXPECT_FALSE(ShownCursor().has_value());
}

TEST(WindowIconTest, ComesFromTheLargeIconAndLeavesAWrongSizedMiniIconOut) {
    QList<QSize> sizes;
    QRgb pixel = 0;
    InterfaceThread::Call([&] {
        const QIcon icon = QApplication::windowIcon();
        sizes = icon.availableSizes();
        pixel = icon.pixmap(32, 32).toImage().pixel(10, 10);
    });
    EXPECT_EQ(sizes, QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(pixel, qRgba(200, 100, 50, 255));
}

} // namespace
