// Each scripting command shows the program's busy cursor while it runs and
// the system's default cursor once it has been answered, whether it
// succeeds or fails.
#include "ScriptingTestFixture.h"

#include "MessagingTestSupport.h"

#include <AppCursor.h>
#include <Cursor.h>

#include <mutex>
#include <vector>

using messaging_test::WaitUntil;
using scripting_test::Request;

namespace {

// The cursors that the application shows, in order: "busy" for the dial
// (hot spot at 7, 7), "default" for the system's own.
class CursorRecorder {
public:
    CursorRecorder() {
        BPrivate::AppCursor::SetHandler([this](const BCursor* cursor) {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Shown.push_back(cursor == nullptr                                    ? "default"
                              : cursor->HotSpotX() == 7 && cursor->HotSpotY() == 7 ? "busy"
                                                                                   : "other");
        });
    }
    ~CursorRecorder() { BPrivate::AppCursor::SetHandler(nullptr); }

    std::vector<std::string> Shown() {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Shown;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Shown;
};

} // namespace

class BusyCursorTest : public scripting_test::ScriptingTest {};

TEST_F(BusyCursorTest, EachCommandShowsTheBusyCursorUntilItHasBeenAnswered) {
    ASSERT_NE(g_BusyCursor, nullptr);
    CursorRecorder recorder;
    const std::vector<std::string> start = {"default"};
    ASSERT_EQ(recorder.Shown(), start);
    std::vector<std::string> expected = start;
    std::string errors;
    for (BMessage request : {Request(B_GET_PROPERTY, "PurgeAge"),
                             Request(B_SET_PROPERTY, "PurgeAge", "not a number")}) {
        Send(request, &errors);
        expected.push_back("busy");
        expected.push_back("default");
        // The default comes back just after the reply has gone out.
        EXPECT_TRUE(WaitUntil([&] { return recorder.Shown() == expected; }));
    }
}
