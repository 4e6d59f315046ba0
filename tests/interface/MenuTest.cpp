// Menus: marks in radio mode, the title a pop-up takes from its marked item,
// and a menu bar driven as a person would: open the pop-up, choose an item,
// and the item is marked and its message reaches the target.
#include "InterfaceTestSupport.h"
#include "ViewTestSupport.h"

#include <MenuBar.h>
#include <MenuItem.h>
#include <PopUpMenu.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using interface_test::Inbox;
using view_test::TestWindow;

namespace {

// The menus are tested at two levels: the kit's own objects, and the Qt widgets that show them.
// The mark tests need no window, while the fixture puts a bar with one pop-up into a window,
// clicks or types on the interface thread and waits for the item's message in an Inbox. Kit
// objects in a window are read or changed through Locked, and Qt actions inside
// InterfaceThread::Call. A choice is followed all the way round: from the Qt event to the message,
// the mark and the title shown.
constexpr uint32 kModeCode = 0x50534554; // 'PSET'

// Each item's message carries its label as "data", so a test can tell from the message alone which
// item was chosen. The first item gets the shortcut g; the 0 given to the others means none.
BPopUpMenu* ModesMenu(const std::vector<const char*>& labels) {
    auto* menu = new BPopUpMenu("Modes");
    for (size_t i = 0; i < labels.size(); i++) {
        auto* message = new BMessage(kModeCode);
        message->AddString("data", labels[i]);
        menu->AddItem(new BMenuItem(labels[i], message, i == 0 ? 'g' : 0));
    }
    return menu;
}

// One value for each item, in menu order, so a single comparison shows both which items are marked
// and that no other is.
std::vector<bool> Marks(const BMenu& menu) {
    std::vector<bool> marks;
    for (int32 i = 0; i < menu.CountItems(); i++) {
        marks.push_back(menu.ItemAt(i)->IsMarked());
    }
    return marks;
}

TEST(MenuMarkTest, RadioModeKeepsOneMarkAndTheTitleFollowsIt) {
    BPopUpMenu* popUp = ModesMenu({"Whole", "PlainText", "AnyText"});
    BMenuBar bar(BRect(0, 0, 99, 19), "bar");
    bar.AddItem(popUp);
    // Adding a menu wraps it in an item of the bar, which is why the pop-up is found through
    // Submenu.
    EXPECT_EQ(bar.CountItems(), 1);
    EXPECT_EQ(bar.ItemAt(0)->Submenu(), popUp);
    EXPECT_EQ(popUp->Supermenu(), &bar);
    EXPECT_STREQ(popUp->Title(), "Modes");
    EXPECT_EQ(popUp->FindMarked(), nullptr);

    popUp->ItemAt(1)->SetMarked(true);
    // Marking the third item must take the mark from the second, as the pop-up starts in radio
    // mode.
    popUp->ItemAt(2)->SetMarked(true);
    EXPECT_EQ(Marks(*popUp), (std::vector<bool>{false, false, true}));
    EXPECT_STREQ(popUp->Title(), "AnyText");
    // With no item marked the title falls back to the name the menu was made with.
    popUp->ItemAt(2)->SetMarked(false);
    EXPECT_STREQ(popUp->Title(), "Modes");

    // From here on marks no longer reach the title, so it stays "Modes" although "Whole" is marked
    // next.
    popUp->SetLabelFromMarked(false);
    popUp->ItemAt(0)->SetMarked(true);
    EXPECT_STREQ(popUp->Title(), "Modes");
    // Outside radio mode each item keeps its own mark.
    popUp->SetRadioMode(false);
    // The first item is still marked from the step above, so two marks stand side by side.
    popUp->ItemAt(1)->SetMarked(true);
    EXPECT_EQ(Marks(*popUp), (std::vector<bool>{true, true, false}));
    // An item belongs to one menu only.
    EXPECT_FALSE(bar.AddItem(popUp->ItemAt(0)));
    EXPECT_FALSE(bar.AddItem(static_cast<BMenuItem*>(nullptr)));
}

class MenuBarTest : public testing::Test {
protected:
    MenuBarTest() {
        m_PopUp = ModesMenu({"Whole", "PlainText", "AnyText"});
        // Comes after ModesMenu has added the items, so that all three have the inbox as their
        // target.
        m_PopUp->SetTargetForItems(m_Target);
        // The final false turns resizing to fit off, so the bar keeps its frame of 400 by 30
        // pixels; BRect counts both edges.
        m_Bar = new BMenuBar(BRect(0, 0, 399, 29), "bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                             B_ITEMS_IN_COLUMN, false);
        m_Bar->AddItem(m_PopUp);
        m_Window.Locked([this](BWindow* window) {
            window->AddChild(m_Bar);
            // Gives the tests a known start: "Whole" is marked and is the title shown.
            m_PopUp->ItemAt(0)->SetMarked(true);
            window->Show();
        });
    }
    ~MenuBarTest() override { m_Inbox->Close(); }

    // The title the bar shows for its first menu, and that menu's actions.
    QString ShownTitle() {
        QString title;
        InterfaceThread::Call([&] {
            auto* bar = static_cast<QMenuBar*>(ViewAccess::Widget(m_Bar));
            // value(0) gives null when the list is empty, so the bar must already hold its menu
            // when this is called.
            title = bar->actions().value(0)->text();
        });
        return title;
    }

    TestWindow m_Window{BRect(100, 100, 499, 299)};
    Inbox* m_Inbox = new Inbox;
    BMessenger m_Target{m_Inbox};
    BPopUpMenu* m_PopUp;
    BMenuBar* m_Bar;
};

TEST_F(MenuBarTest, ShowsTheMarkedLabelAndChoosingAnotherMarksAndInvokesIt) {
    EXPECT_EQ(ShownTitle(), "Whole");
    // Opens the pop-up with a click on its title, then clicks the third item.
    InterfaceThread::Call([&] {
        auto* bar = static_cast<QMenuBar*>(ViewAccess::Widget(m_Bar));
        QAction* title = bar->actions().value(0);
        // The click returns with the menu still open, so the item can be clicked within the same
        // call.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        QMenu* menu = title->menu();
        // A failure here leaves just the lambda. The test goes on to WaitFor, gets no message and
        // stops at the size check.
        ASSERT_TRUE(menu->isVisible());
        QAction* third = menu->actions().value(2);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(third).center());
    });
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, kModeCode);
    const char* data = nullptr;
    EXPECT_EQ(received[0].FindString("data", &data), B_OK);
    EXPECT_STREQ(data, "AnyText");
    int64 when = 0;
    void* source = nullptr;
    // Starts at -1 so that a missing field cannot pass for the expected 2. The fields "when",
    // "source" and "index" are added when the item is invoked; ModesMenu put in "data" alone.
    int32 index = -1;
    EXPECT_EQ(received[0].FindInt64("when", &when), B_OK);
    EXPECT_EQ(received[0].FindPointer("source", &source), B_OK);
    EXPECT_EQ(received[0].FindInt32("index", &index), B_OK);
    EXPECT_EQ(index, 2);
    m_Window.Locked([&](BWindow*) {
        EXPECT_EQ(source, m_PopUp->ItemAt(2));
        EXPECT_EQ(Marks(*m_PopUp), (std::vector<bool>{false, false, true}));
    });
    EXPECT_EQ(ShownTitle(), "AnyText");
}

TEST_F(MenuBarTest, MarksShortcutsAndDisabledItemsShowInTheMenu) {
    m_Window.Locked([&](BWindow*) {
        // Radio mode moves the mark here from the first item, which the constructor marked; hence
        // false, true, false below.
        m_PopUp->ItemAt(1)->SetMarked(true);
        m_PopUp->ItemAt(2)->SetEnabled(false);
    });
    EXPECT_EQ(ShownTitle(), "PlainText");
    std::vector<bool> checked;
    std::vector<bool> enabled;
    QKeySequence shortcut;
    InterfaceThread::Call([&] {
        auto* bar = static_cast<QMenuBar*>(ViewAccess::Widget(m_Bar));
        const QList<QAction*> actions = bar->actions().value(0)->menu()->actions();
        for (QAction* action : actions) {
            checked.push_back(action->isChecked());
            enabled.push_back(action->isEnabled());
        }
        // The plain 'g' given to the item shows up in Qt as Ctrl+G.
        shortcut = actions.value(0)->shortcut();
        // A disabled item does nothing when chosen.
        actions.value(2)->trigger();
    });
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shortcut, QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(m_Window.Drawn());
    // A marker with a code no item uses. Had the disabled item sent its message, kModeCode would
    // stand first in the inbox instead.
    m_Target.SendMessage(kModeCode + 1);
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, kModeCode + 1);
}

TEST_F(MenuBarTest, TheShortcutChoosesItsItem) {
    // Moves the mark off the first item, so that the title "Whole" at the end can come only from
    // the shortcut.
    m_Window.Locked([&](BWindow*) { m_PopUp->ItemAt(2)->SetMarked(true); });
    InterfaceThread::Call([&] {
        QWidget* window = ViewAccess::Widget(m_Bar)->window();
        // Qt matches a shortcut like this one against the active window, so the window must be
        // active before the key is sent.
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    });
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    const char* data = nullptr;
    EXPECT_EQ(received[0].FindString("data", &data), B_OK);
    EXPECT_STREQ(data, "Whole");
    EXPECT_EQ(ShownTitle(), "Whole");
}

TEST(MenuBarSizeTest, APopUpInABarHasAPreferredHeightAndTheBarFitsWhenAsked) {
    TestWindow window(BRect(10, 20, 200, 200));
    // The frame is far taller than one row, and the final true asks the bar to resize to fit.
    auto* bar = new BMenuBar(BRect(0, 0, 189, 179), "Testing My Things",
                             B_FOLLOW_LEFT | B_FOLLOW_TOP, B_ITEMS_IN_COLUMN, true);
    auto* popUp = new BPopUpMenu("Testing My Things");
    popUp->AddItem(new BMenuItem("Testing My Things", new BMessage(12345), 'g'));
    bar->AddItem(popUp);
    float width = 0;
    float height = 0;
    window.Locked([&](BWindow* shown) {
        shown->AddChild(bar);
        bar->GetPreferredSize(&width, &height);
    });
    EXPECT_GT(width, 0);
    // The bounds allow for one row in whatever font is installed, yet lie well below the 179 the
    // bar was made with. The frame check that follows can therefore pass only if the bar was
    // really resized.
    EXPECT_GT(height, 10);
    EXPECT_LT(height, 60);
    // Resize to fit took the preferred size when the bar joined the window.
    window.Locked([&](BWindow*) {
        EXPECT_EQ(bar->Frame().Width(), width);
        EXPECT_EQ(bar->Frame().Height(), height);
    });
}

} // namespace
