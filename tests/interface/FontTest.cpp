// BFont and be_plain_font: sizes in pixels, string widths, heights, rotation.
#include <Font.h>

#include <gtest/gtest.h>

// The tests compare fonts mostly with each other and within loose bounds, because exact glyph
// measures depend on the font installed. A default-made BFont starts as a copy of be_plain_font,
// at 12 pixels and unrotated, and the setters then change that one object. Measures taken at 24
// pixels should be about twice those at 12.
TEST(FontTest, PlainFontIsTwelvePixelsUnrotatedAndNewFontsCopyIt) {
    EXPECT_EQ(be_plain_font->Size(), 12.0f);
    EXPECT_EQ(be_plain_font->Rotation(), 0.0f);
    BFont font;
    EXPECT_EQ(font.StringWidth("Chaffwick"), be_plain_font->StringWidth("Chaffwick"));

    font.SetSize(20.0f);
    font.SetRotation(90.0f);
    BFont copy(&font);
    EXPECT_EQ(copy.Size(), 20.0f);
    EXPECT_EQ(copy.Rotation(), 90.0f);
    EXPECT_EQ(BFont(nullptr).Size(), 12.0f);
}

TEST(FontTest, SizeMustBePositive) {
    BFont font;
    // Neither value may be taken over: the font keeps the 12 pixels it started with. The size is
    // streamed so that a failure names the value that caused it.
    for (float size : {0.0f, -3.0f}) {
        font.SetSize(size);
        EXPECT_EQ(font.Size(), 12.0f) << size;
    }
}

TEST(FontTest, StringWidthAddsUpAndFollowsTheSize) {
    BFont font;
    float m = font.StringWidth("M");
    EXPECT_GT(m, 5.0f);
    EXPECT_LT(m, 15.0f); // a 12-pixel font, not 12 points at 96 dpi
    // The half pixel leaves room for rounding in the summed width.
    EXPECT_NEAR(font.StringWidth("MMMM"), 4 * m, 0.5f);
    EXPECT_LT(font.StringWidth("i"), m);

    BFont large;
    large.SetSize(24.0f);
    EXPECT_NEAR(large.StringWidth("MMMM"), 2 * font.StringWidth("MMMM"), 1.0f);
}

TEST(FontTest, StringWidthOfEmptyNullAndPrefixes) {
    BFont font;
    EXPECT_EQ(font.StringWidth(""), 0.0f);
    EXPECT_EQ(font.StringWidth(nullptr), 0.0f);
    EXPECT_EQ(font.StringWidth("Hello", 0), 0.0f);
    // A negative length measures nothing; it does not stand for the whole string.
    EXPECT_EQ(font.StringWidth("Hello", -1), 0.0f);
    EXPECT_EQ(font.StringWidth("Hello", 2), font.StringWidth("He"));
    // A length past the end stops at the string's NUL.
    EXPECT_EQ(font.StringWidth("He", 1000), font.StringWidth("He"));
    // UTF-8 is measured as characters, not bytes.
    EXPECT_GT(font.StringWidth("\xC3\xA9t\xC3\xA9"), 0.0f);
}

TEST(FontTest, HeightHasAscentDescentAndLeadingInPixels) {
    BFont font;
    font_height height{};
    font.GetHeight(&height);
    EXPECT_GT(height.ascent, 6.0f);
    EXPECT_GT(height.descent, 1.0f);
    EXPECT_GE(height.leading, 0.0f);
    EXPECT_LT(height.ascent, 12.0f);
    // The limit is one and a half times the font size.
    EXPECT_LE(height.ascent + height.descent, 18.0f);

    BFont large;
    large.SetSize(24.0f);
    font_height largeHeight{};
    large.GetHeight(&largeHeight);
    EXPECT_NEAR(largeHeight.ascent, 2 * height.ascent, 1.0f);
    EXPECT_NEAR(largeHeight.descent, 2 * height.descent, 1.0f);
    font.GetHeight(nullptr); // ignored
}

TEST(FontTest, RotationLeavesMeasuresAlong) {
    BFont font;
    font_height upright{};
    font.GetHeight(&upright);
    // Measured before the turn, so that the exact comparison below shows rotation changes neither
    // width nor ascent.
    float width = font.StringWidth("Rotated");
    font.SetRotation(90.0f);
    font_height turned{};
    font.GetHeight(&turned);
    EXPECT_EQ(font.Rotation(), 90.0f);
    EXPECT_EQ(font.StringWidth("Rotated"), width);
    EXPECT_EQ(turned.ascent, upright.ascent);
}
