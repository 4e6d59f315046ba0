// How views follow their parents' edges when a parent or the window is
// resized, with FrameResized for the views that ask for frame events and
// what a resize leaves to be redrawn.
#include "ViewTestSupport.h"

#include <ResizingRule.h>
#include <WindowAccess.h>

#include <gtest/gtest.h>

#include <mutex>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using BPrivate::WindowAccess;
using namespace view_test;

namespace {

// Parent and child are built without a window, so each row tests the geometry alone. BRect edges
// are inclusive: (10, 10, 29, 29) is 20 pixels each way and has a Width() of 19.
struct FollowCase {
    const char* name;
    uint32 mode;
    BRect expected; // of a child at (10, 10, 29, 29) after its parent grew by 50, 20
};

// An edge that follows the far side moves by the whole growth, a centred view by half of it. With
// growth 50, 20, "right" shifts x by 50 (10 to 60, 29 to 79), "horizontal centre" by 25 (10 to
// 35), "vertical centre" shifts y by 10 (10 to 20), and "left right" moves just the right edge (29
// to 79), which widens the child.
const FollowCase kFollowCases[] = {
    {"none", B_FOLLOW_NONE, BRect(10, 10, 29, 29)},
    {"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 29)},
    {"right", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(60, 10, 79, 29)},
    {"left right", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 79, 29)},
    {"horizontal centre", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, BRect(35, 10, 54, 29)},
    {"bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 30, 29, 49)},
    {"top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 29, 49)},
    {"vertical centre", B_FOLLOW_LEFT | B_FOLLOW_V_CENTER, BRect(10, 20, 29, 39)},
    {"all sides", B_FOLLOW_ALL_SIDES, BRect(10, 10, 79, 49)},
    {"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(60, 30, 79, 49)},
};

TEST(ViewGeometryTest, ChildrenFollowTheEdgesTheirModesName) {
    for (const FollowCase& test : kFollowCases) {
        SCOPED_TRACE(test.name);
        BView parent(BRect(0, 0, 99, 99), "parent", B_FOLLOW_NONE, 0);
        auto* child = new BView(BRect(10, 10, 29, 29), "child", test.mode, 0);
        parent.AddChild(child);
        parent.ResizeBy(50, 20);
        EXPECT_EQ(child->Frame(), test.expected);
        // The same rule is called directly with the growth negated, starting from the grown frame.
        // For "right", 60 - 50 gives 10 again, and for the centred row 35 - 25 does.
        EXPECT_EQ(BPrivate::FollowParent(test.expected, test.mode, -50, -20), BRect(10, 10, 29, 29))
            << "shrinking back undoes it";
    }
}

TEST(ViewGeometryTest, GrandchildrenFollowTheirResizedParents) {
    BView top(BRect(0, 0, 99, 99), "top", B_FOLLOW_NONE, 0);
    auto* middle = new BView(BRect(0, 0, 99, 49), "middle", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0);
    auto* bottom = new BView(BRect(80, 0, 99, 9), "corner", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
    top.AddChild(middle);
    middle->AddChild(bottom);
    // ResizeTo takes the new width and height as right and bottom edges, so this grows the top
    // view by 100 and 200. The middle view passes on its own growth, not that of the top: it
    // widens by 100 and keeps its height, so the corner moves from x 80 to 180 and stays at y 0.
    top.ResizeTo(199, 299);
    EXPECT_EQ(middle->Frame(), BRect(0, 0, 199, 49));
    EXPECT_EQ(bottom->Frame(), BRect(180, 0, 199, 9));
    EXPECT_EQ(middle->Bounds(), BRect(0, 0, 199, 49));
}

// Records FrameResized and the update rectangles of Draw.
class SizeView : public BView {
public:
    // B_WILL_DRAW is added whatever flags the test passes, so a view given 0 still records its
    // updates.
    SizeView(BRect frame, const char* name, uint32 mode, uint32 flags)
        : BView(frame, name, mode, flags | B_WILL_DRAW) {}

    // The hooks run in the window's thread while the test reads from its own, so the mutex guards
    // the three lists and the getters hand out copies.
    void FrameResized(float width, float height) override {
        std::lock_guard guard(m_Mutex);
        m_Sizes.emplace_back(width, height);
    }
    void FrameMoved(BPoint where) override {
        std::lock_guard guard(m_Mutex);
        m_Moves.push_back(where);
    }
    void Draw(BRect updateRect) override {
        std::lock_guard guard(m_Mutex);
        m_Updates.push_back(updateRect);
    }
    std::vector<std::pair<float, float>> Sizes() {
        std::lock_guard guard(m_Mutex);
        return m_Sizes;
    }
    std::vector<BPoint> Moves() {
        std::lock_guard guard(m_Mutex);
        return m_Moves;
    }
    // Empties the list as it returns it, so the next call yields just the updates drawn since this
    // one.
    std::vector<BRect> TakeUpdates() {
        std::lock_guard guard(m_Mutex);
        return std::exchange(m_Updates, {});
    }

private:
    std::mutex m_Mutex;
    std::vector<std::pair<float, float>> m_Sizes;
    std::vector<BPoint> m_Moves;
    std::vector<BRect> m_Updates;
};

class SizeWindow : public BWindow {
public:
    explicit SizeWindow(BRect frame) : BWindow(frame, "Size", B_DOCUMENT_WINDOW, 0) {}

    void FrameResized(float width, float height) override {
        std::lock_guard guard(m_Mutex);
        m_Sizes.emplace_back(width, height);
    }
    std::vector<std::pair<float, float>> Sizes() {
        std::lock_guard guard(m_Mutex);
        return m_Sizes;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::pair<float, float>> m_Sizes;
};

// The user drags the window larger: the views follow in the window's thread,
// hear FrameResized when they ask for frame events, and redraw all of
// themselves with B_FULL_UPDATE_ON_RESIZE, else only what is new.
TEST(ViewGeometryTest, ViewsFollowTheWindowThatTheUserResizes) {
    auto* window = new SizeWindow(BRect(0, 0, 199, 99));
    TestWindow test(BRect(), window);
    auto* full = new SizeView(BRect(0, 0, 99, 99), "full", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                              B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE);
    auto* partial =
        new SizeView(BRect(100, 0, 199, 99), "partial", B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM, 0);
    test.Locked([&](BWindow* w) {
        w->AddChild(full);
        w->AddChild(partial);
    });
    test.Show();
    ASSERT_TRUE(test.Drawn());
    // Drops what the first showing drew, so the comparisons below see the resize alone.
    full->TakeUpdates();
    partial->TakeUpdates();

    // Qt counts pixels, so 250 by 120 becomes 249 and 119 as a BRect's width and height.
    InterfaceThread::Call([&] { WindowAccess::Widget(window)->resize(250, 120); });
    // The resize reaches the window's thread later, so the test waits for the hook before it asks
    // whether drawing is done.
    ASSERT_TRUE(messaging_test::WaitUntil([&] { return !window->Sizes().empty(); }));
    ASSERT_TRUE(test.Drawn());
    EXPECT_EQ(window->Sizes(), (std::vector<std::pair<float, float>>{{249, 119}}));
    test.Locked([&](BWindow* w) {
        EXPECT_EQ(w->Bounds(), BRect(0, 0, 249, 119));
        // The window grew by 50 and 20. This view stretches to the right (99 to 149) and keeps its
        // height; the other moves right by 50 and stretches down by 20.
        EXPECT_EQ(full->Frame(), BRect(0, 0, 149, 99));
        EXPECT_EQ(partial->Frame(), BRect(150, 0, 249, 119));
    });
    EXPECT_EQ(full->Sizes(), (std::vector<std::pair<float, float>>{{149, 99}}));
    EXPECT_TRUE(partial->Sizes().empty()) << "no B_FRAME_EVENTS";
    EXPECT_EQ(full->TakeUpdates(), std::vector<BRect>{BRect(0, 0, 149, 99)});
    // Update rectangles are in the view's own coordinates. The move by 50 repaints nothing; the 20
    // new rows, 100 to 119, are all that is drawn.
    EXPECT_EQ(partial->TakeUpdates(), std::vector<BRect>{BRect(0, 100, 99, 119)});
    InterfaceThread::Call(
        [&] { EXPECT_EQ(ViewAccess::Widget(partial)->geometry(), QRect(150, 0, 100, 120)); });
    // The image has grown with the view, from 100 to 120 rows.
    EXPECT_EQ(ViewAccess::Image(partial).size(), QSize(100, 120));
}

// ResizeTo from code goes the same way, at once.
TEST(ViewGeometryTest, ResizeToResizesTheWindowAndItsViews) {
    auto* window = new SizeWindow(BRect(0, 0, 199, 99));
    TestWindow test(BRect(), window);
    auto* view = new SizeView(BRect(0, 0, 199, 99), "all", B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS);
    auto* corner = new SizeView(BRect(190, 90, 199, 99), "corner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
                                B_FRAME_EVENTS);
    test.Locked([&](BWindow* w) {
        w->AddChild(view);
        w->AddChild(corner);
        // The window has not been shown, and the frames are checked under the same lock, so the
        // views must have followed before ResizeTo returns.
        w->ResizeTo(299, 149);
        EXPECT_EQ(view->Frame(), BRect(0, 0, 299, 149));
        EXPECT_EQ(corner->Frame(), BRect(290, 140, 299, 149));
        EXPECT_EQ(w->Frame().Width(), 299);
    });
    // There is no wait here: the hooks have to have run by the time Locked returns, with one call
    // for the one resize.
    EXPECT_EQ(window->Sizes(), (std::vector<std::pair<float, float>>{{299, 149}}));
    EXPECT_EQ(view->Sizes(), (std::vector<std::pair<float, float>>{{299, 149}}));
    // Its left top corner stayed at 0, 0 while it grew, so it hears FrameResized but not
    // FrameMoved.
    EXPECT_TRUE(view->Moves().empty());
    // Moved by the growth of 100 and 50, from 190, 90, in a single call.
    EXPECT_EQ(corner->Moves(), std::vector<BPoint>{BPoint(290, 140)});
    EXPECT_TRUE(corner->Sizes().empty()) << "moved, not resized";
}

} // namespace
