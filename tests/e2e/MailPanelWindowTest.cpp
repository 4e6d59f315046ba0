// The filters' configuration panels in the real window of
// "chaffwick-maildaemon configure", on an X display of its own (Xvfb), driven
// with xdotool as a person drives them: a tag line or a folder typed, Save or
// Cancel pressed, what was stored read back with "chains" and used by a run.
// Skipped when Xvfb or xdotool is missing.
#include "MailChainSupport.h"

#include <Font.h>

#include <cmath>
#include <cstdlib>
#include <map>

using testing_support::ScopedVariable;

namespace {

// The height of a panel's rows: the plain font's line height, truncated,
// plus 13.
float RowHeight() {
    font_height height;
    be_plain_font->GetHeight(&height);
    return std::trunc(height.ascent + height.descent + height.leading) + 13;
}

struct Point {
    int x;
    int y;
};

} // namespace

class MailPanelWindowTest : public MailEndToEndTest {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            m_Tools[tool] = FindOnPath(tool);
            if (m_Tools[tool].empty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-dependencies.sh)";
        }
        m_Display = StartVirtualDisplay(m_Tools["Xvfb"], m_Home.Root(), &m_DisplayName);
        ASSERT_FALSE(m_DisplayName.empty()) << m_Display->ErrorOutput();
    }

    // Only the programs started here see the display: this process keeps
    // its own interface kit (which measures the font) on the offscreen
    // platform.
    std::unique_ptr<RunningProgram> OpenPanel(const std::string& chain, const std::string& index) {
        ScopedVariable display("DISPLAY", m_DisplayName);
        ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
        // Read only in the sanitizer builds.
        ScopedVariable leaks("LSAN_OPTIONS",
                             "print_suppressions=0:suppressions=" CHAFFWICK_LEAK_SUPPRESSIONS_PATH);
        auto panel = std::make_unique<RunningProgram>(
            std::vector<std::string>{CHAFFWICK_MAILDAEMON_PATH, "configure", chain, index},
            m_Home.Root());
        std::string output;
        const std::vector<std::string> search{
            m_Tools["xdotool"], "search", "--sync",
            "--onlyvisible",    "--pid",  std::to_string(panel->Pid())};
        EXPECT_EQ(RunToEnd(search, m_Home.Root(), 30, &output), 0) << panel->ErrorOutput();
        m_Window = output.substr(0, output.find('\n'));
        return panel;
    }

    void Xdotool(std::vector<std::string> arguments) {
        ScopedVariable display("DISPLAY", m_DisplayName);
        arguments.insert(arguments.begin(), m_Tools["xdotool"]);
        EXPECT_EQ(RunToEnd(arguments, m_Home.Root(), 20), 0);
    }

    // Clicks into the text field at point, selects what it holds and types
    // text over it.
    void TypeInto(Point point, const std::string& text) {
        Xdotool({"mousemove", "--window", m_Window, std::to_string(point.x),
                 std::to_string(point.y), "click", "1"});
        Xdotool({"key", "--window", m_Window, "ctrl+a"});
        Xdotool({"type", "--window", m_Window, text});
    }

    // Presses the window's button: the Save button stands in the bottom
    // right corner, Cancel to its left.
    void Press(const char* button) {
        std::string geometry;
        {
            ScopedVariable display("DISPLAY", m_DisplayName);
            EXPECT_EQ(RunToEnd({m_Tools["xdotool"], "getwindowgeometry", "--shell", m_Window},
                               m_Home.Root(), 20, &geometry),
                      0);
        }
        const auto value = [&](const std::string& name) {
            const size_t at = geometry.find(name + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + name.size() + 1);
        };
        const int saveX = value("WIDTH") - 10 - 40;
        const int x = std::string(button) == "Save" ? saveX : saveX - 90;
        Xdotool({"mousemove", "--window", m_Window, std::to_string(x),
                 std::to_string(value("HEIGHT") - 10 - 12), "click", "1"});
    }

    // The window closes and the command ends once a button was pressed.
    static void ExpectClosed(RunningProgram& panel) {
        int exitCode = -1;
        EXPECT_TRUE(panel.WaitForExit(30, &exitCode)) << "the window is still open";
        EXPECT_EQ(exitCode, 0) << panel.ErrorOutput();
    }

    // The tag field of Quipster's panel: the second row, right of its
    // label.
    static Point TagField() {
        const float row = RowHeight();
        const float fieldLeft = 5 + be_plain_font->StringWidth("Tag Line:") + 6;
        return {int((fieldLeft + 250) / 2), int(row + 10 + (row - 2) / 2)};
    }

    // The path field of Outbox's panel: the first row, just right of its
    // label.
    static Point FolderField() {
        return {int(5 + be_plain_font->StringWidth("Source Folder:") + 6 + 20),
                int(4 + (RowHeight() - 2) / 2)};
    }

    std::map<std::string, std::string> m_Tools;
    std::unique_ptr<RunningProgram> m_Display;
    std::string m_DisplayName;
    std::string m_Window;
};

TEST_F(MailPanelWindowTest, ATagLineTypedAndSavedIsStoredWithTwoNewlinesAndSignsTheMail) {
    const std::string outbox = Folder("mail/out");
    const std::string sentFolder = Folder("sent");
    const std::string chain = NewSigningChain("Signed", outbox, sentFolder);

    auto panel = OpenPanel(chain, "1");
    ASSERT_FALSE(m_Window.empty());
    TypeInto(TagField(), "Quote of the day");
    Press("Save");
    ExpectClosed(*panel);

    const Run listing = Daemon({"chains"});
    EXPECT_NE(listing.output.find("    tag_line: Quote of the day\\n\\n\n"), std::string::npos)
        << listing.output;
    // The fortunes file that the panel showed is stored with it, and the
    // settings it does not show stay.
    EXPECT_NE(listing.output.find("    fortune_file: /usr/share/games/fortunes/fortunes\n"),
              std::string::npos)
        << listing.output;
    EXPECT_NE(listing.output.find("    fortune_program: " + m_FortuneProgram + "\n"),
              std::string::npos)
        << listing.output;

    WriteQueuedMessage(outbox, "tea.eml", kMessage);
    EXPECT_EQ(Daemon({"send"}).exitCode, 0);
    const std::vector<std::string> sent = FilesIn(sentFolder);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testing_support::ReadWholeFile(sentFolder + "/" + sent[0]),
              kMessage + SignatureBlock("Quote of the day\r\n\r\n", kFortuneBlock));
}

TEST_F(MailPanelWindowTest, CancelStoresNothing) {
    const std::string chain = NewSigningChain("Signed", Folder("mail/out"), Folder("sent"));
    const std::string before = Daemon({"chains"}).output;

    auto panel = OpenPanel(chain, "1");
    ASSERT_FALSE(m_Window.empty());
    TypeInto(TagField(), "Never stored");
    Press("Cancel");
    ExpectClosed(*panel);

    EXPECT_EQ(Daemon({"chains"}).output, before);
}

TEST_F(MailPanelWindowTest, TheOutboxFolderTypedAndSavedIsWhereTheChainSendsFrom) {
    const std::string sentFolder = Folder("sent");
    const std::string chain = NewSigningChain("Signed", Folder("mail/out"), sentFolder);
    const std::string other = Folder("other outbox");

    auto panel = OpenPanel(chain, "0");
    ASSERT_FALSE(m_Window.empty());
    TypeInto(FolderField(), other);
    Press("Save");
    ExpectClosed(*panel);

    const Run listing = Daemon({"chains"});
    EXPECT_NE(listing.output.find("    path: " + other + "\n"), std::string::npos)
        << listing.output;
    WriteQueuedMessage(other, "tea.eml", kMessage);
    EXPECT_EQ(Daemon({"send"}).exitCode, 0);
    EXPECT_EQ(FilesIn(sentFolder).size(), 1u);
}
