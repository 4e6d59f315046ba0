// The program's resources: the busy cursor in the one-bit cursor layout, the
// two application icons, and the application object that holds the cursor
// for its lifetime.
#include "CWKApp.h"
#include "Globals.h"
#include "TestEnvironment.h"

#include <Application.h>
#include <Cursor.h>
#include <Resources.h>

#include <gtest/gtest.h>

// Checks the resources as raw bytes: the exact size first, because the pixel reads that follow
// index straight into the data, then a few telling pixels instead of a whole image. The last test
// moves from the bytes to the running program and follows the global cursor pointer through the
// creation and destruction of the application object.
TEST(ApplicationResourcesTest, TheBusyCursorIsASixteenPixelDialWithItsHotSpotInTheMiddle) {
    size_t size = 0;
    const auto* data = static_cast<const uint8*>(BApplication::AppResources()->LoadResource(
        FourCC('C', 'U', 'R', 'S'), "Busy Cursor", &size));
    ASSERT_NE(data, nullptr);
    // Four header bytes, then 16 rows of 2 bytes for the colour bits and as many for the mask: 4 +
    // 32 + 32 = 68.
    ASSERT_EQ(size, 68u);
    EXPECT_EQ(data[0], 16);
    EXPECT_EQ(data[1], 1);
    EXPECT_EQ(data[2], 7);
    EXPECT_EQ(data[3], 7);
    BCursor cursor(data);
    ASSERT_EQ(cursor.InitCheck(), B_OK);
    // Each row takes two bytes, with the leftmost pixel in the highest bit. Pixel (4, 10) is in
    // byte 10 * 2 + 0 = 20, shifted right by 3.
    auto bit = [](const uint8* bits, int x, int y) {
        return (bits[y * 2 + x / 8] >> (7 - x % 8)) & 1;
    };
    // Ink on the ring and at the centre, a white face inside, nothing in
    // the corners.
    EXPECT_EQ(bit(cursor.ColourBits(), 7, 0), 1);
    EXPECT_EQ(bit(cursor.ColourBits(), 7, 7), 1);
    EXPECT_EQ(bit(cursor.ColourBits(), 4, 10), 0);
    EXPECT_EQ(bit(cursor.MaskBits(), 4, 10), 1);
    EXPECT_EQ(bit(cursor.MaskBits(), 0, 0), 0);
    EXPECT_EQ(bit(cursor.MaskBits(), 15, 15), 0);
}

TEST(ApplicationResourcesTest, TheIconsAreSquaresOfRedGreenBlueAlphaWithAClearBorder) {
    struct Case {
        type_code type;
        const char* name;
        int side;
    };
    for (const Case& c : {Case{FourCC('I', 'C', 'O', 'N'), "BEOS:L:STD_ICON", 32},
                          Case{FourCC('M', 'I', 'C', 'N'), "BEOS:M:STD_ICON", 16}}) {
        size_t size = 0;
        const auto* pixels = static_cast<const uint8*>(
            BApplication::AppResources()->LoadResource(c.type, c.name, &size));
        ASSERT_NE(pixels, nullptr) << c.name;
        ASSERT_EQ(size, size_t(c.side * c.side * 4)) << c.name;
        // Alpha is the last of a pixel's four bytes. In the 32-pixel icon the centre (16, 16) is
        // byte (16 * 32 + 16) * 4 + 3 = 2115.
        auto alpha = [&](int x, int y) { return pixels[(y * c.side + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << c.name;
        EXPECT_EQ(alpha(c.side / 2, c.side / 2), 255) << c.name;
    }
}

TEST(ApplicationResourcesTest, TheApplicationHoldsTheBusyCursorForItsLifetime) {
    testing_support::TemporaryHome home;
    {
        // The inner block ends the application's life before the final check, which expects the
        // pointer to be cleared.
        CWKApp app;
        ASSERT_NE(g_BusyCursor, nullptr);
        EXPECT_EQ(g_BusyCursor->HotSpotX(), 7);
        EXPECT_EQ(g_BusyCursor->HotSpotY(), 7);
    }
    EXPECT_EQ(g_BusyCursor, nullptr);
}
