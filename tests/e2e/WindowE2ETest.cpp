// The window of the real program on a real X display (Xvfb), driven with
// xdotool as a person drives it: a number typed into the purge age field and
// entered, a button clicked, each checked through chaffwick-script; and a
// screenshot of the window with a trained database, left in the build
// folder. Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#include "CommandLineSupport.h"

#include "ControlMetrics.h"
#include "ControlRows.h"

#include <Font.h>

#include <algorithm>
#include <map>
#include <string>
#include <unistd.h>

class WindowEndToEndTest : public CommandLineEndToEndTest {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            m_Tools[tool] = FindOnPath(tool);
            if (m_Tools[tool].empty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-dependencies.sh)";
        }
        m_Display = StartVirtualDisplay(m_Tools["Xvfb"], m_Home.Root(), &m_DisplayName);
        ASSERT_FALSE(m_DisplayName.empty()) << m_Display->ErrorOutput();
    }

    // The programs started in call see the display; this process does not,
    // so that its own interface kit stays on the offscreen platform and
    // never loses a display that goes away before it ends.
    template <typename Call> auto OnDisplay(Call call) {
        testing_support::ScopedVariable display("DISPLAY", m_DisplayName);
        return call();
    }

    // The id of the program's visible window, once it shows.
    std::string FindWindow(pid_t pid) {
        std::string output;
        const int status = OnDisplay([&] {
            return RunToEnd({m_Tools["xdotool"], "search", "--sync", "--onlyvisible", "--pid",
                             std::to_string(pid)},
                            m_Home.Root(), 20, &output);
        });
        EXPECT_EQ(status, 0) << output;
        output.erase(std::min(output.find('\n'), output.size()));
        return output;
    }

    int Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), m_Tools["xdotool"]);
        return OnDisplay([&] { return RunToEnd(arguments, m_Home.Root(), 20); });
    }

    // Waits until chaffwick-script reads the value of the property.
    bool WaitForValue(const char* property, const std::string& value) {
        for (int attempt = 0; attempt < 100; attempt++) {
            const Run run = RunClient({"get", property});
            if (run.output == ResultLine(std::string("Get ") + property, value))
                return true;
            usleep(100000);
        }
        return false;
    }

    std::map<std::string, std::string> m_Tools;
    std::unique_ptr<RunningProgram> m_Display;
    std::string m_DisplayName;
};

TEST_F(WindowEndToEndTest, APersonTypesAPurgeAgeClicksResetAndTheServerFollows) {
    // The window's rows, measured on this display as the program measures
    // them.
    ASSERT_TRUE(MeasureControlMetrics());
    const float m = g_MarginBetweenControls;
    const float fileRow = ControlRows::RowHeight(std::max(g_ButtonHeight, g_TextBoxHeight));
    const float textRow = ControlRows::RowHeight(g_TextBoxHeight);
    const float checkRow = ControlRows::RowHeight(g_CheckBoxHeight);
    const float menuRow = ControlRows::RowHeight(g_PopUpMenuHeight);
    const float buttonRow = ControlRows::RowHeight(g_ButtonHeight);
    const float purgeX =
        be_plain_font->StringWidth(
            "Purge Age (words added this many or more messages ago may get deleted):") +
        2 * m + be_plain_font->StringWidth(" 12345678 ") / 2;
    const float purgeY = fileRow + textRow / 2;
    const float resetY = fileRow + 2 * textRow + 2 * checkRow + 3 * menuRow + buttonRow / 2;

    // A small trained database, and server mode off in the settings, so that
    // the window opens normally. The database is there before the window
    // first looks at it: without one, the window's first look would raise
    // the alert "Can't open database file" and the server would wait for it.
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    ASSERT_EQ(RunServerCommand({"set", "Spam", WriteMail("spam.eml", kSpamMail)}).exitCode, 0);
    ASSERT_EQ(RunServerCommand({"set", "Genuine", WriteMail("genuine.eml", kGenuineMail)}).exitCode,
              0);
    ASSERT_EQ(RunServerCommand({"set", "ServerMode", "false"}).exitCode, 0);
    auto server = OnDisplay([&] { return StartServer(); });
    // Qt's start on a display is slow under the sanitizers on a loaded machine.
    ASSERT_TRUE(WaitUntilServing(60)) << server->ErrorOutput();
    const std::string window = FindWindow(server->Pid());
    ASSERT_FALSE(window.empty());

    ASSERT_EQ(Xdotool({"mousemove", "--window", window, std::to_string(int(purgeX)),
                       std::to_string(int(purgeY)), "click", "1"}),
              0);
    ASSERT_EQ(Xdotool({"key", "--window", window, "ctrl+a"}), 0);
    ASSERT_EQ(Xdotool({"type", "--window", window, "4321"}), 0);
    ASSERT_EQ(Xdotool({"key", "--window", window, "Return"}), 0);
    EXPECT_TRUE(WaitForValue("PurgeAge", "4321"));

    // The poll has shown the totals by now; this is the picture for people.
    usleep(1000000);
    const int shot = OnDisplay([&] {
        return RunToEnd({m_Tools["import"], "-window", "root", CHAFFWICK_SCREENSHOT_PATH},
                        m_Home.Root(), 30);
    });
    EXPECT_EQ(shot, 0);

    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "580", std::to_string(int(resetY)), "click",
                       "1"}),
              0);
    EXPECT_TRUE(WaitForValue("PurgeAge", "2000"));
}
