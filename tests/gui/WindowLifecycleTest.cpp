// The window's place in the program's life: ReadyToRun opens it in window
// mode only, closing it starts the quit countdown, and the wheel turned
// over it scrolls the words.
#include "WindowTestFixture.h"

#include "ControlMetrics.h"
#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "Globals.h"
#include "WordsView.h"

using messaging_test::WaitUntil;

class WindowLifecycleTest : public WindowTest {};

TEST_F(WindowLifecycleTest, ReadyToRunMeasuresTheControlsAndOpensTheWindowInWindowMode) {
    Start();
    EXPECT_GT(g_MarginBetweenControls, 0);
    EXPECT_GT(g_LineOfTextHeight, 0);
    for (float height : {g_StringViewHeight, g_ButtonHeight, g_CheckBoxHeight, g_RadioButtonHeight,
                         g_PopUpMenuHeight, g_TextBoxHeight})
        EXPECT_GT(height, g_LineOfTextHeight / 2);
    int32 windows = 0;
    WithApp([&] { windows = m_App->CountWindows(); });
    EXPECT_EQ(windows, 1) << "the temporary window is gone";
    WithWindow([&] {
        EXPECT_FALSE(Window()->IsHidden());
        EXPECT_FALSE(Window()->IsMinimized());
        EXPECT_EQ(Window()->Frame(), BRect(30, 30, 620, 400));
        EXPECT_NE(Controls(), nullptr);
        EXPECT_NE(Window()->m_WordsViewPntr, nullptr);
    });
    EXPECT_EQ(g_QuitCountdown, -1);
}

// Nothing on a command line shows the controls, so they are not measured.
TEST_F(WindowLifecycleTest, ReadyToRunInCommandLineModeMeasuresNothingAndOpensNoWindow) {
    g_CommandLineMode = true;
    g_MarginBetweenControls = 0;
    g_ButtonHeight = 0;
    Start();
    // With no command to wait for, the program quits at its first pulse.
    m_Runner.join();
    EXPECT_EQ(g_MarginBetweenControls, 0);
    EXPECT_EQ(g_ButtonHeight, 0);
    EXPECT_EQ(m_App->CountWindows(), 0);
}

TEST_F(WindowLifecycleTest, ClosingTheWindowStartsTheQuitCountdown) {
    Start();
    ASSERT_EQ(Window()->PostMessage(B_QUIT_REQUESTED), B_OK);
    EXPECT_TRUE(WaitUntil([] { return g_QuitCountdown > 0; }));
    // Held from here on: on a loaded machine the ten pulses could run out
    // before the window is seen gone, and the application would quit under
    // the test.
    WithApp([] { g_QuitCountdown = 1000; });
    EXPECT_TRUE(WaitUntil([&] {
        int32 windows = 1;
        WithApp([&] { windows = m_App->CountWindows(); });
        return windows == 0;
    }));
    WithApp([] { g_QuitCountdown = -1; });
}

TEST_F(WindowLifecycleTest, TheWheelTurnedOverTheWindowScrollsTheWords) {
    Start();
    BMessage create(B_CREATE_PROPERTY);
    create.AddSpecifier("DatabaseFile");
    Command(create);
    BMessage whole(B_SET_PROPERTY);
    whole.AddSpecifier("TokenizeMode");
    whole.AddString("data", "Whole");
    Command(whole);
    BMessage train(B_SET_PROPERTY);
    train.AddSpecifier("SpamString");
    train.AddString("data", "alpha beta gamma delta");
    Command(train);

    std::string before;
    WithWindow([&] { before = Window()->m_WordsViewPntr->FirstDisplayedWord(); });
    BMessage wheel(B_MOUSE_WHEEL_CHANGED);
    wheel.AddFloat("be:wheel_delta_y", 1);
    ASSERT_EQ(Window()->PostMessage(&wheel, Window()), B_OK);
    EXPECT_TRUE(WaitUntil([&] {
        std::string now;
        WithWindow([&] { now = Window()->m_WordsViewPntr->FirstDisplayedWord(); });
        return now != before;
    }));
}
