// What the application hands to the command looper when that looper's queue
// is full: the command is reported on the standard error stream, not dropped
// without a word; and the start of command-line mode keeps a quit countdown
// that the command looper has started already.
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "ServerTestFixture.h"

#include <Entry.h>
#include <Errors.h>
#include <Message.h>

#include <functional>
#include <string>

namespace {

// The capacity that the command looper is made with.
constexpr int kCommandLooperCapacity = 100;

class CommandPostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CommandLineMode = true;       // reports go to the standard error stream
        m_Looper = new CommanderLooper; // not running: nothing empties its queue
        for (int i = 0; i < kCommandLooperCapacity; i++)
            ASSERT_EQ(m_Looper->PostMessage(FourCC('f', 'i', 'l', 'l')), B_OK);
        ASSERT_EQ(m_Looper->PostMessage(FourCC('f', 'i', 'l', 'l')), B_WOULD_BLOCK);
    }
    void TearDown() override { m_Looper->Quit(); }

    static std::string ErrorsOf(const std::function<void()>& post) {
        testing::internal::CaptureStderr();
        post();
        return testing::internal::GetCapturedStderr();
    }

    CommanderLooper* m_Looper = nullptr;
};

// The report of a post that found the queue full.
std::string WouldBlockReport(const char* title, const char* text) {
    testing::internal::CaptureStderr();
    DisplayErrorMessage(text, B_WOULD_BLOCK, title);
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST_F(CommandPostingTest, ArgumentsThatFindTheQueueFullAreReported) {
    char program[] = "ChaffwickServer";
    char word[] = "Flush";
    char* argv[] = {program, word, nullptr};
    EXPECT_EQ(ErrorsOf([&] { m_Looper->CommandArguments(2, argv); }),
              WouldBlockReport("CommandArguments",
                               "Unable to pass the command's arguments to the command looper"));
}

TEST_F(CommandPostingTest, FileReferencesThatFindTheQueueFullAreReported) {
    BMessage refs(B_REFS_RECEIVED);
    const entry_ref ref("/tmp/mail.eml");
    refs.AddRef("refs", &ref);
    EXPECT_EQ(ErrorsOf([&] { m_Looper->CommandReferences(&refs, false, false); }),
              WouldBlockReport("CommandReferences",
                               "Unable to pass the file references to the command looper"));
}

// In command-line mode ReadyToRun sets an idle countdown to 0 and leaves one
// that "quit" has started, whichever of the two comes first.
TEST_F(CWKAppTest, ReadyToRunKeepsACountdownThatIsRunningAlready) {
    const struct {
        bool commandLineMode;
        int32 before;
        int32 after;
    } cases[] = {{true, -1, 0}, {true, 10, 10}, {false, -1, -1}};
    for (const auto& c : cases) {
        g_CommandLineMode = c.commandLineMode;
        g_QuitCountdown = c.before;
        m_App->ReadyToRun();
        EXPECT_EQ(g_QuitCountdown, c.after) << c.commandLineMode << " " << c.before;
    }
    g_CommandLineMode = true;
    g_QuitCountdown = -1;
}
