// The polling of the controls view: each control is rewritten only when the
// application's value differs from the one it last showed; while the window
// is minimized only the server mode is looked at; a resize marks the modes
// again; the window title follows the database name.
#include "WindowTestFixture.h"

#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "Globals.h"
#include "PropertyTable.h"

#include <CheckBox.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TextControl.h>

#include <algorithm>

using messaging_test::WaitUntil;

namespace {

// Changes the application's state, either by a scripting command or by setting its fields inside
// WithApp, then calls Poll() and reads the controls inside WithWindow. What a poll rewrites
// depends on the last value cached for each control. Some tests therefore alter a control behind
// the view's back: if the alteration survives the poll, the control was not written. The window's
// own pulses may poll in between as well, so the checks have to hold with or without an extra
// poll.
BMessage SetCommand(const char* property) {
    BMessage command(B_SET_PROPERTY);
    command.AddSpecifier(property);
    return command;
}

// Gives -1 when nothing is marked, because no item equals the null that FindMarked then returns.
// The tests compare the index with the mode enumerators, so the items must stay in enumerator
// order.
int32 MarkedIndex(BPopUpMenu* menu) {
    BMenuItem* marked = menu->FindMarked();
    for (int32 index = 0; index < menu->CountItems(); index++)
        if (menu->ItemAt(index) == marked)
            return index;
    return -1;
}

} // namespace

class ControlsPollTest : public WindowTest {
protected:
    // The text is copied while the window is held, so the result stays valid after the view
    // changes again.
    std::string Text(const char* name) {
        std::string text;
        WithWindow([&] { text = Find<BTextControl>(name)->Text(); });
        return text;
    }
};

TEST_F(ControlsPollTest, ASettingThatEqualsItsStartValueIsNotWrittenButTheOthersAre) {
    // Both values are set before the view exists and match what its caches start with, so even the
    // first poll finds no difference.
    m_App->m_PurgeAge = 12345678;
    m_App->m_PurgePopularity = 87654321;
    Start();
    // Whether or not a pulse polled already, the caches hold what the
    // application has, so no poll writes these two controls.
    WithWindow([&] {
        Find<BTextControl>("Purge Age")->SetText("untouched");
        Find<BTextControl>("Purge Popularity")->SetText("untouched too");
    });
    Poll();
    EXPECT_EQ(Text("Purge Age"), "untouched");
    EXPECT_EQ(Text("Purge Popularity"), "untouched too");
    // The word total does not match its cache's start value, so the same poll that skips the purge
    // fields writes this one.
    EXPECT_EQ(Text("Word Count"), "0");
    WithWindow([&] {
        EXPECT_EQ(MarkedIndex(Controls()->m_TokenizeModePopUpMenuPntr), AnyTextAndHeader);
        EXPECT_EQ(MarkedIndex(Controls()->m_ScoringModePopUpMenuPntr), ChiSquared);
        EXPECT_EQ(MarkedIndex(Controls()->m_ClassifierProfilePopUpMenuPntr), Classic);
    });
}

TEST_F(ControlsPollTest, AChangeMadeByACommandShowsAtTheNextPoll) {
    Start();
    BMessage create(B_CREATE_PROPERTY);
    create.AddSpecifier("DatabaseFile");
    Command(create);
    Poll();
    struct Case {
        const char* property;
        std::function<void(BMessage&)> value;
        std::function<void()> check;
    };
    // The cases run in order on one application and their effects add up, so the tokenize mode has
    // to come before the training string that relies on it. The popularity is sent as -1 but
    // displayed as an unsigned 32-bit number, 4294967295.
    const Case cases[] = {
        {"PurgeAge", [](BMessage& m) { m.AddInt32("data", 77); },
         [&] { EXPECT_EQ(Text("Purge Age"), "77"); }},
        {"PurgePopularity", [](BMessage& m) { m.AddInt32("data", -1); },
         [&] { EXPECT_EQ(Text("Purge Popularity"), "4294967295"); }},
        {"IgnorePreviousClassification", [](BMessage& m) { m.AddBool("data", true); },
         [&] {
             WithWindow([&] { EXPECT_EQ(Find<BCheckBox>("Ignore Check")->Value(), B_CONTROL_ON); });
         }},
        // Whole reads the bare text of the training string below.
        {"TokenizeMode", [](BMessage& m) { m.AddString("data", "Whole"); },
         [&] {
             WithWindow(
                 [&] { EXPECT_EQ(MarkedIndex(Controls()->m_TokenizeModePopUpMenuPntr), Whole); });
         }},
        {"ScoringMode", [](BMessage& m) { m.AddString("data", "Robinson"); },
         [&] {
             WithWindow(
                 [&] { EXPECT_EQ(MarkedIndex(Controls()->m_ScoringModePopUpMenuPntr), Robinson); });
         }},
        {"SpamString", [](BMessage& m) { m.AddString("data", "cheap pills now"); },
         [&] {
             // One message was trained as spam, and its three different words make up the whole
             // word count.
             EXPECT_EQ(Text("Spam Count"), "1");
             EXPECT_EQ(Text("Word Count"), "3");
             EXPECT_EQ(Text("Genuine Count"), "0");
         }},
        {"ClassifierProfile", [](BMessage& m) { m.AddString("data", "Precise"); },
         [&] {
             WithWindow([&] {
                 EXPECT_EQ(MarkedIndex(Controls()->m_ClassifierProfilePopUpMenuPntr), Precise);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        BMessage command = SetCommand(c.property);
        c.value(command);
        Command(command);
        Poll();
        c.check();
    }
}

TEST_F(ControlsPollTest, WhileMinimizedOnlyTheServerModeIsPolled) {
    Start();
    Poll();
    WithApp([&] {
        g_ServerMode = true;
        m_App->m_PurgeAge = 99;
        m_App->m_TotalSpamMessages = 5;
    });
    Poll();
    WithWindow([&] {
        EXPECT_TRUE(Window()->IsMinimized());
        EXPECT_EQ(Find<BCheckBox>("ServerMode Check")->Value(), B_CONTROL_ON);
    });
    // The skipped values are not lost. Their caches keep the old numbers, so the first poll after
    // the restore still sees a difference and writes them.
    EXPECT_NE(Text("Purge Age"), "99");
    EXPECT_NE(Text("Spam Count"), "5");

    WithApp([] { g_ServerMode = false; });
    Poll();
    WithWindow([&] {
        EXPECT_FALSE(Window()->IsMinimized());
        EXPECT_EQ(Find<BCheckBox>("ServerMode Check")->Value(), B_CONTROL_OFF);
    });
    EXPECT_EQ(Text("Purge Age"), "99");
    EXPECT_EQ(Text("Spam Count"), "5");
}

TEST_F(ControlsPollTest, InServerModeTheWindowStartsMinimizedAndLoadsTheDatabaseWhenRestored) {
    g_ServerMode = true;
    Start();
    WithWindow([&] { EXPECT_TRUE(Window()->IsMinimized()); });
    Poll();
    const std::string count = "PCNT DatabaseFile \"\"";
    WithApp([] { g_ServerMode = false; });
    // No count can have been sent while minimized: the first one follows
    // the restore.
    for (const std::string& event : Events())
        EXPECT_NE(event, count);
    Poll();
    EXPECT_TRUE(WaitForEvent(count));
    // Two more polls give a repeated request the chance to appear; the count of exactly one shows
    // that the database is asked for once, not at each poll.
    Poll();
    Poll();
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), count), 1);
}

TEST_F(ControlsPollTest, ResizingTheWindowMarksTheCurrentModesAgain) {
    Start();
    Poll();
    WithWindow([&] {
        // Marking the items directly changes neither the application's modes nor the view's
        // caches. The menus are now wrong, but a poll sees equal values and leaves them so.
        Controls()->m_TokenizeModePopUpMenuPntr->ItemAt(Whole)->SetMarked(true);
        Controls()->m_ScoringModePopUpMenuPntr->ItemAt(Robinson)->SetMarked(true);
        Controls()->m_ClassifierProfilePopUpMenuPntr->ItemAt(Precise)->SetMarked(true);
        Controls()->PollServerForChanges();
        EXPECT_EQ(MarkedIndex(Controls()->m_TokenizeModePopUpMenuPntr), Whole)
            << "unchanged modes are not marked again";
        Window()->ResizeTo(Window()->Bounds().Width() + 40, Window()->Bounds().Height());
    });
    // The resize is handled later, on the window's own thread, so the test waits for its effect.
    // The tokenize menu has eight items, 0 to 7, so a cached 8 equals no mode and forces the next
    // poll to mark the items again.
    ASSERT_TRUE(WaitUntil([&] {
        bool reset = false;
        WithWindow([&] { reset = Controls()->m_TokenizeModeCachedValue == 8; });
        return reset;
    }));
    Poll();
    WithWindow([&] {
        EXPECT_EQ(MarkedIndex(Controls()->m_TokenizeModePopUpMenuPntr), AnyTextAndHeader);
        EXPECT_EQ(MarkedIndex(Controls()->m_ScoringModePopUpMenuPntr), ChiSquared);
        EXPECT_EQ(MarkedIndex(Controls()->m_ClassifierProfilePopUpMenuPntr), Classic);
    });
}

TEST_F(ControlsPollTest, TheTitleAndTheNameFieldFollowTheDatabaseName) {
    Start();
    Poll();
    // A path longer than any fixed buffer of the platform's path length.
    const std::string longName = "/" + std::string(3000, 'n') + ".db";
    // Each name differs from the one before it, so every round forces a rewrite. The empty name
    // has to clear the title and the field, and the last has 1 + 3000 + 3 = 3004 characters, which
    // must arrive uncut.
    for (const std::string& name : {m_Home.Path("other.db"), std::string(), longName}) {
        WithApp([&] { m_App->m_DatabaseFileName = name.c_str(); });
        Poll();
        WithWindow([&] {
            EXPECT_EQ(Window()->Title(), name);
            EXPECT_EQ(Find<BTextControl>("File Name")->Text(), name);
        });
    }
}

TEST_F(ControlsPollTest, TheWindowsPulsesPollWithoutHelp) {
    Start();
    BString name;
    // The name is copied under the application's lock, so the wait below needs only the window's.
    WithApp([&] { name = m_App->m_DatabaseFileName; });
    // Poll() is not called anywhere in this test, so only the window's pulses can bring the title
    // up to date.
    EXPECT_TRUE(WaitUntil([&] {
        bool shown = false;
        WithWindow([&] { shown = name == Window()->Title(); });
        return shown;
    }));
}
