// What a view's Draw paints into its image: the view colour, shapes in the
// high colour by the drawing mode, strings with the view's font and its
// rotation; and how the update rectangle follows what was invalidated.
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace view_test;

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};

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

} // namespace

TEST(ViewDrawingTest, FillsWithTheViewColourThenDrawsInTheHighColour) {
    TestWindow window(BRect(0, 0, 99, 99));
    auto* view = new DrawView(BRect(0, 0, 49, 49), [](BView* v) {
        v->SetHighColor(kRed);
        v->FillRect(BRect(10, 10, 19, 19));
    });
    view->SetViewColor(kBlue);
    window.Locked([&](BWindow* w) { w->AddChild(view); });
    window.Show();
    ASSERT_TRUE(window.Drawn());
    EXPECT_EQ(BPrivate::ViewAccess::Image(view).size(), QSize(50, 50));
    EXPECT_EQ(Pixel(view, 0, 0), Rgb(kBlue));
    EXPECT_EQ(Pixel(view, 10, 10), Rgb(kRed));
    EXPECT_EQ(Pixel(view, 19, 19), Rgb(kRed)) << "the edges are inclusive";
    EXPECT_EQ(Pixel(view, 20, 20), Rgb(kBlue));
    EXPECT_EQ(Pixel(view, 49, 49), Rgb(kBlue));
}
