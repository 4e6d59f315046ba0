// The fortune filter's panel from the built add-on, on Qt's offscreen
// platform: its layout, what it shows for stored settings, what it archives,
// and the two fields typed into as a person would.
#include "../../interface/ViewTestSupport.h"
#include "QuipsterAddOn.h"

#include <FileConfigView.h>
#include <Font.h>
#include <Message.h>
#include <TextControl.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using Gullwing::Mail::FileConfigView;
using quipster_test::Quipster;
using view_test::TestWindow;

namespace {

constexpr const char* kDefaultFortunes = "/usr/share/games/fortunes/fortunes";

BView* MakePanel(BMessage* settings) {
    EXPECT_NE(Quipster().panel, nullptr);
    return Quipster().panel != nullptr ? Quipster().panel(settings, nullptr) : nullptr;
}

FileConfigView* FileRow(BView* panel) {
    return dynamic_cast<FileConfigView*>(panel->FindView("fortune_file"));
}

BTextControl* TagRow(BView* panel) {
    return dynamic_cast<BTextControl*>(panel->FindView("tag_line"));
}

std::string StringOf(const BMessage& message, const char* name) {
    const char* text = nullptr;
    return message.FindString(name, &text) == B_OK ? text : "<none>";
}

int32 CountOf(const BMessage& message, const char* name) {
    type_code type = 0;
    int32 count = 0;
    return message.GetInfo(name, &type, &count) == B_OK ? count : 0;
}

TEST(QuipsterPanelLayout, PlacesItsTwoRowsAndSizesItselfByThem) {
    BMessage settings;
    std::unique_ptr<BView> panel(MakePanel(&settings));
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->Name(), "fortune_filter");
    EXPECT_EQ(panel->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
    EXPECT_EQ(panel->Flags(), 0u);
    EXPECT_EQ(panel->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));

    ASSERT_EQ(panel->CountChildren(), 2);
    FileConfigView* file = FileRow(panel.get());
    BTextControl* tag = TagRow(panel.get());
    ASSERT_NE(file, nullptr);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(panel->ChildAt(0), file);
    EXPECT_EQ(panel->ChildAt(1), tag);
    // The path row places itself at (5, 4, 250, H + 2), H being the plain
    // font's height, truncated, plus 13; the tag row is measured in the same H.
    const float h = file->Frame().bottom - 2;
    font_height plain;
    be_plain_font->GetHeight(&plain);
    EXPECT_EQ(h, std::trunc(plain.ascent + plain.descent + plain.leading) + 13);
    EXPECT_EQ(file->Frame(), BRect(5, 4, 250, h + 2));
    EXPECT_EQ(tag->Frame(), BRect(5, h + 10, 250, 2 * h + 8));
    EXPECT_STREQ(tag->Label(), "Tag Line:");
    EXPECT_EQ(tag->Divider(), tag->StringWidth("Tag Line:") + 6);
    EXPECT_EQ(tag->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
    EXPECT_EQ(tag->Flags(), uint32(B_WILL_DRAW | B_NAVIGABLE));
    EXPECT_EQ(tag->Message(), nullptr);

    // Each row as high as the first plus 8, the panel already that size.
    float width = 0;
    float height = 0;
    panel->GetPreferredSize(&width, &height);
    EXPECT_EQ(width, 258.0f);
    EXPECT_EQ(height, 2 * (h - 2 + 8));
    EXPECT_EQ(panel->Frame(), BRect(0, 0, 258, 2 * (h - 2 + 8)));
    panel->AddChild(new BView(BRect(0, 0, 10, 50), "more", B_FOLLOW_NONE, 0));
    panel->GetPreferredSize(&width, &height);
    EXPECT_EQ(height, 3 * (h - 2 + 8));
}

TEST(QuipsterPanelSettings, ShowsTheStoredValuesOrTheDefaults) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::optional<std::string> tag;
        std::string shownFile;
        std::string shownTag;
    };
    const Case cases[] = {
        {"no fields: the defaults", std::nullopt, std::nullopt, kDefaultFortunes,
         "Fortune Cookie Says:"},
        {"a stored tag without its two LFs", std::nullopt, "Quote of the day\n\n", kDefaultFortunes,
         "Quote of the day"},
        {"an empty tag stays empty", std::nullopt, "", kDefaultFortunes, ""},
        {"a tag of one character becomes empty", std::nullopt, "Q", kDefaultFortunes, ""},
        {"a tag of two characters becomes empty", std::nullopt, "Qu", kDefaultFortunes, ""},
        {"a stored file", "/home/me/my quotes", std::nullopt, "/home/me/my quotes",
         "Fortune Cookie Says:"},
        {"an empty file", "", "Tag\n\n", "", "Tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage settings;
        if (c.file)
            settings.AddString("fortune_file", c.file->c_str());
        if (c.tag)
            settings.AddString("tag_line", c.tag->c_str());
        std::unique_ptr<BView> panel(MakePanel(&settings));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(std::string(FileRow(panel.get())->Path()), c.shownFile);
        EXPECT_EQ(std::string(TagRow(panel.get())->Text()), c.shownTag);
    }
    // A "tag_line" that is no string counts as missing.
    BMessage settings;
    settings.AddInt32("tag_line", 7);
    std::unique_ptr<BView> panel(MakePanel(&settings));
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(TagRow(panel.get())->Text(), "Fortune Cookie Says:");
}

TEST(QuipsterPanelSettings, ArchivesTheTagWithTwoLineFeedsAndTheFile) {
    struct Case {
        const char* what;
        std::optional<std::string> tag; // stored before, shown by the panel
        std::string archived;
    };
    const Case cases[] = {
        {"the default tag", std::nullopt, "Fortune Cookie Says:\n\n"},
        {"a tag", "Quote of the day\n\n", "Quote of the day\n\n"},
        {"an empty tag", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage settings;
        settings.AddString("fortune_file", "/home/me/quotes");
        if (c.tag)
            settings.AddString("tag_line", c.tag->c_str());
        std::unique_ptr<BView> panel(MakePanel(&settings));
        ASSERT_NE(panel, nullptr);
        // Into fresh settings, and over the old values of others.
        BMessage fresh;
        EXPECT_EQ(panel->Archive(&fresh, true), B_OK);
        EXPECT_EQ(StringOf(fresh, "tag_line"), c.archived);
        EXPECT_EQ(StringOf(fresh, "fortune_file"), "/home/me/quotes");
        BMessage stale;
        stale.AddString("tag_line", "old\n\n");
        stale.AddString("fortune_file", "/old");
        stale.AddInt32("other", 1);
        EXPECT_EQ(panel->Archive(&stale, true), B_OK);
        EXPECT_EQ(CountOf(stale, "tag_line"), 1);
        EXPECT_EQ(StringOf(stale, "tag_line"), c.archived);
        EXPECT_EQ(CountOf(stale, "fortune_file"), 1);
        EXPECT_EQ(StringOf(stale, "fortune_file"), "/home/me/quotes");
        EXPECT_EQ(stale.GetInt32("other", 0), 1);
    }
}

// The panel in a shown window, its fields typed into.
class QuipsterPanelWindowTest : public testing::Test {
protected:
    QuipsterPanelWindowTest() {
        m_Window.Show();
        m_Window.Locked([this](BWindow* window) { window->AddChild(m_Panel); });
    }

    // Replaces what the field of view holds with text, typed key by key.
    void Type(BView* view, const char* text) {
        InterfaceThread::Call([view, text] {
            auto* edit = ViewAccess::Widget(view)->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            if (text[0] == '\0')
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                QTest::keyClicks(edit, QString::fromUtf8(text));
        });
    }
    BMessage Archived() {
        BMessage settings;
        m_Window.Locked([&](BWindow*) { EXPECT_EQ(m_Panel->Archive(&settings, true), B_OK); });
        return settings;
    }

    // The panel first: the add-on is opened before the window starts the
    // interface thread, since the leak checker loses track of what Qt keeps
    // for a thread that was running when a library was opened.
    BMessage m_Settings;
    BView* m_Panel = MakePanel(&m_Settings);
    TestWindow m_Window{BRect(100, 100, 399, 199)};
};

TEST_F(QuipsterPanelWindowTest, TypedValuesAreWhatArchiveStores) {
    ASSERT_NE(m_Panel, nullptr);
    Type(TagRow(m_Panel), "Quote of the day");
    Type(FileRow(m_Panel), "/home/me/wise words");
    BMessage settings = Archived();
    EXPECT_EQ(StringOf(settings, "tag_line"), "Quote of the day\n\n");
    EXPECT_EQ(StringOf(settings, "fortune_file"), "/home/me/wise words");

    Type(TagRow(m_Panel), "");
    EXPECT_EQ(StringOf(Archived(), "tag_line"), "");
}

} // namespace
