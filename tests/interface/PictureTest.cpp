// BPicture: what a view records between BeginPicture and EndPicture, played
// back elsewhere, and that recording draws nothing into the view itself.
#include "ViewTestSupport.h"

#include <Picture.h>

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace view_test;

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kGreen = {0, 255, 0, 255};

QImage Play(const BPicture& picture) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture.Recording());
    return image;
}

// Records a red square, a green triangle and a black string, in Draw or
// outside of it.
void Record(BView* view, BPicture* picture) {
    view->BeginPicture(picture);
    view->SetHighColor(kRed);
    view->FillRect(BRect(0, 0, 9, 9));
    view->SetHighColor(kGreen);
    const BPoint triangle[] = {BPoint(20, 20), BPoint(35, 20), BPoint(20, 35)};
    view->FillPolygon(triangle, 3);
    view->SetHighColor(0, 0, 0);
    view->SetDrawingMode(B_OP_OVER);
    view->DrawString("HH", BPoint(0, 38));
    view->SetDrawingMode(B_OP_COPY);
    EXPECT_EQ(view->EndPicture(), picture);
}

class PictureView : public BView {
public:
    explicit PictureView(BPicture* picture)
        : BView(BRect(0, 0, 39, 39), "picture", B_FOLLOW_NONE, B_WILL_DRAW), m_Picture(picture) {}
    void Draw(BRect) override {
        Record(this, m_Picture);
        SetHighColor(0, 0, 255);
        FillRect(BRect(30, 0, 39, 9));
    }

private:
    BPicture* m_Picture;
};

} // namespace

// Outside a window nothing may have brought Qt up yet (CTest runs each test
// in a process of its own).
TEST(PictureTest, RecordsDrawingOutsideAWindowAndPlaysItBack) {
    BView view(BRect(0, 0, 39, 39), "recorder", B_FOLLOW_NONE, 0);
    BPicture picture;
    Record(&view, &picture);
    const QImage played = Play(picture);
    EXPECT_EQ(played.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(played.pixel(22, 22), qRgb(0, 255, 0));
    EXPECT_EQ(played.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_NE(played.copy(0, 28, 15, 12), Play(BPicture()).copy(0, 28, 15, 12)) << "the string";

    const BPicture copy(picture);
    EXPECT_EQ(Play(copy), played);
    BPicture assigned;
    assigned = picture;
    EXPECT_EQ(Play(assigned), played);
    EXPECT_EQ(view.EndPicture(), nullptr) << "nothing is being recorded";
}

// Inside Draw the recording takes the drawing calls; after EndPicture they
// reach the view's image again.
TEST(PictureTest, RecordingInDrawLeavesTheViewAlone) {
    BPicture picture;
    auto* view = new PictureView(&picture);
    TestWindow window(BRect(0, 0, 39, 39));
    window.Locked([&](BWindow* w) { w->AddChild(view); });
    window.Show();
    ASSERT_TRUE(window.Drawn());
    EXPECT_EQ(Pixel(view, 5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(view, 35, 5), qRgb(0, 0, 255));
    EXPECT_EQ(Play(picture).pixel(5, 5), qRgb(255, 0, 0));
}
