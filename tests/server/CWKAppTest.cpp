#include "CommanderLooper.h"
#include "Globals.h"
#include "MessagingTestSupport.h"
#include "ServerTestFixture.h"

#include <MessageQueue.h>
#include <Messenger.h>

#include <cmath>
#include <string>

TEST_F(CWKAppTest, ConstructorBuildsTheDelimiterTableAndConstants) {
    for (int c = 0; c < 128; c++) {
        const bool wordCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   (c >= '0' && c <= '9') || c == '\'' || c == '-' || c == '$' ||
                                   c == '.';
        EXPECT_EQ(m_App->m_WordDelimiters[c], wordCharacter ? 0 : 1) << "code " << c;
    }
    EXPECT_EQ(m_App->m_SmallestUseableDouble, std::ldexp(1.0, -962));
    EXPECT_EQ(std::string(m_App->m_SettingsDirectoryPath.Path()), SettingsDir());
    EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
    EXPECT_EQ(m_App->m_WordCount, 0u);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

TEST_F(CWKAppTest, QuitRequestStartsTheCountdownOnceAndQuitsOnlyAtZero) {
    g_QuitCountdown = -1;
    EXPECT_FALSE(m_App->QuitRequested());
    EXPECT_EQ(g_QuitCountdown, 10);
    EXPECT_FALSE(m_App->QuitRequested());
    EXPECT_EQ(g_QuitCountdown, 10);
    g_QuitCountdown = 0;
    EXPECT_TRUE(m_App->QuitRequested());
}

TEST_F(CWKAppTest, PulseCountsDownAndThenAsksTheApplicationToQuit) {
    g_QuitCountdown = 2;
    testing::internal::CaptureStderr();
    m_App->Pulse();
    m_App->Pulse();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ChaffwickServer quitting in 2.\nChaffwickServer quitting in 1.\n");
    EXPECT_EQ(g_QuitCountdown, 0);
    EXPECT_EQ(m_App->MessageQueue()->FindMessage(B_QUIT_REQUESTED), nullptr);
    m_App->Pulse();
    EXPECT_NE(m_App->MessageQueue()->FindMessage(B_QUIT_REQUESTED), nullptr);

    g_QuitCountdown = -1;
    const int32 queued = m_App->MessageQueue()->CountMessages();
    m_App->Pulse();
    EXPECT_EQ(m_App->MessageQueue()->CountMessages(), queued);
}

TEST_F(CWKAppTest, PulseWaitsWhileTheCommandLooperIsBusy) {
    auto* looper = new CommanderLooper; // locked by its creator until it runs
    g_CommanderLooperPntr = looper;
    g_QuitCountdown = 0;
    m_App->Pulse(); // this thread holds the looper's lock: busy
    EXPECT_EQ(m_App->MessageQueue()->FindMessage(B_QUIT_REQUESTED), nullptr);
    looper->Quit(); // deletes the looper, which clears the global
    EXPECT_EQ(g_CommanderLooperPntr, nullptr);
    m_App->Pulse();
    EXPECT_NE(m_App->MessageQueue()->FindMessage(B_QUIT_REQUESTED), nullptr);
}

// In command-line mode with the countdown at 0 the command looper, once it
// is idle, sends the application the pulse at which it quits, so the
// program need not wait for the timer's next one; in every other state the
// pulses stay the timer's alone.
TEST_F(CWKAppTest, AnIdleCommandLooperSendsThePulseThatEndsACommandLine) {
    struct Case {
        bool commandLineMode;
        int32 countdown;
        bool pulseSent;
    };
    const Case cases[] = {{true, 0, true}, {false, 0, false}, {true, -1, false}, {true, 5, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "command line " << test.commandLineMode << ", countdown "
                                        << test.countdown);
        while (BMessage* pulse = m_App->MessageQueue()->FindMessage(B_PULSE)) {
            m_App->MessageQueue()->RemoveMessage(pulse);
            delete pulse;
        }
        // Set before the looper runs, as the program sets them at its start.
        g_CommandLineMode = test.commandLineMode;
        g_QuitCountdown = test.countdown;
        auto* looper = new CommanderLooper;
        g_CommanderLooperPntr = looper;
        looper->Run();
        const BMessenger messenger(looper);
        BMessage reply;
        // The looper handles one message after the other, so once the second
        // is answered the first one's end has been dealt with.
        ASSERT_EQ(messenger.SendMessage(FourCC('t', 's', 't', '1'), &reply), B_OK);
        ASSERT_EQ(messenger.SendMessage(FourCC('t', 's', 't', '2'), &reply), B_OK);
        if (test.pulseSent)
            EXPECT_TRUE(messaging_test::WaitUntil(
                [&] { return m_App->MessageQueue()->FindMessage(B_PULSE) != nullptr; }));
        else
            EXPECT_EQ(m_App->MessageQueue()->FindMessage(B_PULSE), nullptr);
        ASSERT_TRUE(looper->Lock());
        looper->Quit(); // waits for the loop to end
    }
    g_CommandLineMode = false;
    g_QuitCountdown = -1;
}
