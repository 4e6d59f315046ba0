// What a view's Draw paints into its image: the view colour, shapes in the
// high colour by the drawing mode, strings with the view's font and its
// rotation; and how the update rectangle follows what was invalidated.
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace view_test;

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// A view whose Draw runs a function of the test and records the update
// rectangles it was given.
class DrawView : public BView {
public:
    using Painting = std::function<void(BView*)>;

    DrawView(BRect frame, Painting painting)
        : BView(frame, "draw", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
          m_Painting(std::move(painting)) {}

    void Draw(BRect updateRect) override {
        {
            std::lock_guard guard(m_Mutex);
            m_Updates.push_back(updateRect);
        }
        if (m_Painting) {
            m_Painting(this);
        }
    }

    std::vector<BRect> Updates() {
        std::lock_guard guard(m_Mutex);
        return m_Updates;
    }

private:
    Painting m_Painting;
    std::mutex m_Mutex;
    std::vector<BRect> m_Updates;
};

QRgb Rgb(rgb_color colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

// A blue view of 100 by 100 in a window of its own, drawn once with the
// test's painting before the test looks at it.
class DrawingTest : public testing::Test {
protected:
    DrawingTest() : m_Window(BRect(0, 0, 99, 99)) {}

    DrawView* Draw(DrawView::Painting painting, rgb_color viewColour = kBlue) {
        auto* view = new DrawView(BRect(0, 0, 99, 99), std::move(painting));
        view->SetViewColor(viewColour);
        m_Window.Locked([&](BWindow* window) { window->AddChild(view); });
        m_Window.Show();
        EXPECT_TRUE(m_Window.Drawn());
        return view;
    }

    // The box around the pixels that differ from the colour.
    static QRect InkBox(BView* view, rgb_color background) {
        const QImage image = BPrivate::ViewAccess::Image(view);
        QRect box;
        for (int y = 0; y < image.height(); y++) {
            for (int x = 0; x < image.width(); x++) {
                if (image.pixel(x, y) != Rgb(background)) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }

    TestWindow m_Window;
};

} // namespace

TEST_F(DrawingTest, FillsWithTheViewColourThenDrawsInTheHighColour) {
    DrawView* view = Draw([](BView* v) {
        v->SetHighColor(kRed);
        v->FillRect(BRect(10, 10, 19, 19));
    });
    EXPECT_EQ(BPrivate::ViewAccess::Image(view).size(), QSize(100, 100));
    EXPECT_EQ(Pixel(view, 0, 0), Rgb(kBlue));
    EXPECT_EQ(Pixel(view, 10, 10), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 19, 19), Rgb(kRed)) << "the edges are inclusive";
    EXPECT_EQ(Pixel(view, 20, 20), Rgb(kBlue));
    EXPECT_EQ(Pixel(view, 99, 99), Rgb(kBlue));
}

TEST_F(DrawingTest, FillsAndStrokesPolygons) {
    DrawView* view = Draw([](BView* v) {
        v->SetHighColor(kRed);
        const BPoint triangle[] = {BPoint(10, 10), BPoint(40, 10), BPoint(10, 40)};
        v->FillPolygon(triangle, 3);
        const BPoint square[] = {BPoint(50, 50), BPoint(90, 50), BPoint(90, 90), BPoint(50, 90)};
        v->StrokePolygon(square, 4);
        const BPoint open[] = {BPoint(50, 5), BPoint(90, 5), BPoint(90, 45)};
        v->StrokePolygon(open, 3, false);
    });
    EXPECT_EQ(Pixel(view, 15, 15), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 10, 40), Rgb(kRed)) << "the corners belong to it";
    EXPECT_EQ(Pixel(view, 35, 35), Rgb(kBlue));
    EXPECT_EQ(Pixel(view, 50, 70), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 90, 70), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 70, 70), Rgb(kBlue)) << "a stroked polygon is not filled";
    EXPECT_EQ(Pixel(view, 70, 5), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 70, 25), Rgb(kBlue)) << "an open one is not closed";
}

// A space draws no ink: B_OP_COPY still fills its box with the low colour,
// B_OP_OVER leaves what was there.
TEST_F(DrawingTest, CopyFillsTheStringsBoxAndOverLeavesTheBackground) {
    DrawView* view = Draw([](BView* v) {
        v->SetHighColor(kRed);
        v->SetLowColor(kWhite);
        v->DrawString("  ", BPoint(10, 30));
        v->SetDrawingMode(B_OP_OVER);
        v->DrawString("  ", BPoint(10, 70));
    });
    EXPECT_EQ(Pixel(view, 12, 27), Rgb(kWhite));
    EXPECT_EQ(Pixel(view, 12, 67), Rgb(kBlue));
}

TEST_F(DrawingTest, OverBlendsAndCopyIgnoresTheAlphaOfTheHighColour) {
    DrawView* view = Draw([](BView* v) {
        v->SetHighColor(255, 0, 0, 0);
        v->FillRect(BRect(0, 0, 9, 9));
        v->SetDrawingMode(B_OP_OVER);
        v->FillRect(BRect(20, 0, 29, 9));
    });
    EXPECT_EQ(Pixel(view, 5, 5), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 25, 5), Rgb(kBlue));
}

// At 90 degrees the text reads upwards from the pen: its ink is a tall,
// narrow column above the start, left of it by the ascent at most.
TEST_F(DrawingTest, TextTurnedByNinetyDegreesReadsUpwards) {
    float width = 0;
    font_height height = {};
    BPoint pen;
    DrawView* view = Draw([&](BView* v) {
        BFont font;
        font.SetRotation(90);
        v->SetFont(&font, B_FONT_ROTATION);
        v->SetHighColor(kRed);
        v->SetDrawingMode(B_OP_OVER);
        width = v->StringWidth("Spam Words");
        v->GetFontHeight(&height);
        v->DrawString("Spam Words", BPoint(50, 90));
        pen = v->PenLocation();
    });
    const QRect ink = InkBox(view, kBlue);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_LE(ink.bottom(), 90);
    EXPECT_GE(ink.top(), 90 - int(width) - 1);
    EXPECT_GE(ink.left(), 50 - int(std::ceil(height.ascent)));
    EXPECT_LE(ink.right(), 50 + int(std::ceil(height.descent)));
    EXPECT_FLOAT_EQ(pen.x, 50);
    EXPECT_FLOAT_EQ(pen.y, 90 - width);
}

// In Draw and outside of it, a view measures as its font does.
TEST_F(DrawingTest, MeasuresAsTheFontDoes) {
    float inDraw = 0;
    font_height heightInDraw = {};
    DrawView* view = Draw([&](BView* v) {
        inDraw = v->StringWidth("Genuine");
        v->GetFontHeight(&heightInDraw);
    });
    EXPECT_FLOAT_EQ(inDraw, be_plain_font->StringWidth("Genuine"));
    font_height fontHeight = {};
    be_plain_font->GetHeight(&fontHeight);
    EXPECT_FLOAT_EQ(heightInDraw.ascent, fontHeight.ascent);
    EXPECT_FLOAT_EQ(heightInDraw.descent, fontHeight.descent);
    m_Window.Locked([&](BWindow*) {
        EXPECT_FLOAT_EQ(view->StringWidth("Genuine"), inDraw);
        EXPECT_EQ(view->StringWidth(""), 0);
        EXPECT_EQ(view->StringWidth(nullptr), 0);
        font_height viewHeight = {};
        view->GetFontHeight(&viewHeight);
        EXPECT_FLOAT_EQ(viewHeight.ascent, fontHeight.ascent);
        BFont big;
        big.SetSize(24);
        view->SetFont(&big, B_FONT_SIZE);
        EXPECT_GT(view->StringWidth("Genuine"), inDraw * 1.5f);
    });
}

// Outside Draw the drawing calls change nothing but the pen.
TEST_F(DrawingTest, DrawingOutsideDrawDoesNothing) {
    DrawView* view = Draw(nullptr);
    m_Window.Locked([&](BWindow*) {
        view->SetHighColor(kRed);
        view->FillRect(view->Bounds());
        const BPoint points[] = {BPoint(0, 0), BPoint(50, 0), BPoint(0, 50)};
        view->FillPolygon(points, 3);
        view->DrawString("x", BPoint(10, 10));
    });
    ASSERT_TRUE(m_Window.Drawn());
    EXPECT_EQ(InkBox(view, kBlue), QRect());
}

// Invalidations made before the window gets to them become one Draw with the
// rectangle around them all, clipped to the bounds; only they are repainted.
TEST_F(DrawingTest, InvalidationsCoalesceIntoOneClippedUpdate) {
    rgb_color colour = kRed;
    DrawView* view = Draw([&](BView* v) {
        v->SetHighColor(colour);
        v->FillRect(v->Bounds());
    });
    ASSERT_EQ(view->Updates().size(), 1u);
    EXPECT_EQ(view->Updates()[0], BRect(0, 0, 99, 99));
    m_Window.Locked([&](BWindow*) {
        colour = kWhite;
        view->Invalidate(BRect(10, 10, 19, 19));
        view->Invalidate(BRect(30, 5, 39, 14));
        view->Invalidate(BRect(90, 90, 150, 150));
        view->Invalidate(BRect(5, 5, 2, 2));
    });
    ASSERT_TRUE(m_Window.Drawn());
    const std::vector<BRect> updates = view->Updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], BRect(10, 5, 99, 99));
    EXPECT_EQ(Pixel(view, 15, 15), Rgb(kWhite));
    EXPECT_EQ(Pixel(view, 35, 10), Rgb(kWhite));
    EXPECT_EQ(Pixel(view, 95, 95), Rgb(kWhite));
    EXPECT_EQ(Pixel(view, 25, 25), Rgb(kRed)) << "inside the rectangle, outside the region";
    EXPECT_EQ(Pixel(view, 5, 50), Rgb(kRed));
}

// What the window drew is what the widget shows.
TEST_F(DrawingTest, TheWidgetShowsTheImage) {
    DrawView* view = Draw([](BView* v) {
        v->SetHighColor(kRed);
        v->FillRect(BRect(0, 0, 49, 99));
    });
    QImage shown;
    BPrivate::InterfaceThread::Call(
        [&] { shown = BPrivate::ViewAccess::Widget(view)->grab().toImage(); });
    ASSERT_EQ(shown.size(), QSize(100, 100));
    EXPECT_EQ(shown.pixel(10, 10), Rgb(kRed));
    EXPECT_EQ(shown.pixel(80, 10), Rgb(kBlue));
}

TEST_F(DrawingTest, ATransparentViewIsNotFilled) {
    DrawView* view = Draw(
        [](BView* v) {
            v->SetHighColor(kRed);
            v->FillRect(BRect(0, 0, 9, 9));
        },
        B_TRANSPARENT_COLOR);
    EXPECT_EQ(Pixel(view, 5, 5), Rgb(kRed));
    EXPECT_EQ(qAlpha(Pixel(view, 50, 50)), 0);
}

// A hidden view is not drawn; shown again, it is drawn whole.
TEST_F(DrawingTest, AHiddenViewIsDrawnOnceShownAgain) {
    DrawView* view = Draw(nullptr);
    m_Window.Locked([&](BWindow*) {
        view->Hide();
        EXPECT_TRUE(view->IsHidden());
        view->Invalidate();
    });
    ASSERT_TRUE(m_Window.Drawn());
    EXPECT_EQ(view->Updates().size(), 1u);
    BPrivate::InterfaceThread::Call(
        [&] { EXPECT_FALSE(BPrivate::ViewAccess::Widget(view)->isVisible()); });
    m_Window.Locked([&](BWindow*) { view->Show(); });
    ASSERT_TRUE(m_Window.Drawn());
    EXPECT_EQ(view->Updates(), (std::vector<BRect>{BRect(0, 0, 99, 99), BRect(0, 0, 99, 99)}));
    BPrivate::InterfaceThread::Call(
        [&] { EXPECT_TRUE(BPrivate::ViewAccess::Widget(view)->isVisible()); });
}
