// FileConfigView on Qt's offscreen platform: where it places itself, what
// SetTo shows, where Archive stores the path, and the field and the
// "Select…" button driven as a person would: typing, pressing the button,
// choosing in the file panel.
#include "../interface/FilePanelTestSupport.h"
#include "../interface/ViewTestSupport.h"
#include "TestEnvironment.h"

#include <Button.h>
#include <FileConfigView.h>
#include <Font.h>
#include <StorageDefs.h>
#include <TextControl.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using Gullwing::Mail::FileConfigView;
using interface_test::ChooseInFilePanel;
using interface_test::ShownFilePanel;
using interface_test::WithShownFilePanel;
using messaging_test::WaitUntil;
using view_test::TestWindow;

namespace {

constexpr const char* kSuggestion = "/nowhere/fortunes/default";

// The row height the view is expected to derive from the plain font: the line height cut to a
// whole number, plus 13. A line of 11.5 + 3 + 1 = 15.5 gives 15 + 13 = 28. Taking it from the font
// keeps the layout test independent of the font installed.
float RowHeight() {
    font_height height;
    be_plain_font->GetHeight(&height);
    return std::trunc(height.ascent + height.descent + height.leading) + 13.0f;
}

// The caller owns the new view until it is added to a window, which then deletes it with its other
// children.
FileConfigView* MakeFileView() {
    return new FileConfigView("Fortune File:", "fortune_file", false, kSuggestion, B_FILE_NODE);
}

// Looks at direct children only and returns the first text control, or null if there is none.
BTextControl* FieldOf(BView* view) {
    for (int32 i = 0; i < view->CountChildren(); i++)
        if (auto* field = dynamic_cast<BTextControl*>(view->ChildAt(i)))
            return field;
    return nullptr;
}

BButton* ButtonOf(BView* view) {
    for (int32 i = 0; i < view->CountChildren(); i++)
        if (auto* button = dynamic_cast<BButton*>(view->ChildAt(i)))
            return button;
    return nullptr;
}

std::string StringOf(const BMessage& message, const char* name, int32 index = 0) {
    const char* text = nullptr;
    return message.FindString(name, index, &text) == B_OK ? text : "<none>";
}

// A missing field counts as 0. The count tells a replaced value from one that was added beside the
// old.
int32 CountOf(const BMessage& message, const char* name) {
    type_code type = 0;
    int32 count = 0;
    return message.GetInfo(name, &type, &count) == B_OK ? count : 0;
}

TEST(FileConfigViewLayout, PlacesItsRowAndLinesUpItsFieldWithTheTagLine) {
    FileConfigView view("Fortune File:", "fortune_file", false, kSuggestion, B_FILE_NODE);
    const float height = RowHeight();
    // The size follows from these edges, as a BRect's width is right minus left: 250 - 5 = 245,
    // and (height + 2) - 4 = height - 2. The preferred size below must agree with both.
    EXPECT_EQ(view.Frame(), BRect(5, 4, 250, height + 2));
    EXPECT_STREQ(view.Name(), "fortune_file");
    float width = 0;
    float preferredHeight = 0;
    view.GetPreferredSize(&width, &preferredHeight);
    EXPECT_EQ(width, 245.0f);
    EXPECT_EQ(preferredHeight, height - 2);

    BTextControl* field = FieldOf(&view);
    BButton* button = ButtonOf(&view);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(field->Label(), "Fortune File:");
    EXPECT_STREQ(field->Text(), kSuggestion);
    EXPECT_STREQ(view.Path(), kSuggestion);
    // The divider is where the text begins inside the control, so it has to leave room for the
    // label and a gap of 6.
    EXPECT_EQ(field->Divider(), view.StringWidth("Fortune File:") + 6);
    EXPECT_STREQ(button->Label(), "Select…");
    // The button at the right end of the row, the field before it.
    EXPECT_EQ(button->Frame().right, view.Bounds().right);
    EXPECT_LT(field->Frame().right, button->Frame().left);
    EXPECT_EQ(field->Frame().left, 0.0f);
}

TEST(FileConfigViewSettings, SetToShowsTheStoredPathFromTheMetaDataWhenGivenElseTheSettings) {
    // A null string leaves the field out of its message, while "" stores an empty path, which is a
    // value and is shown as such. With giveMetaData set and inMetaData null, the view gets meta
    // data that lacks the field.
    struct Case {
        const char* what;
        const char* inSettings; // null: no such field
        const char* inMetaData;
        bool giveMetaData;
        const char* shown;
    };
    const Case cases[] = {
        {"settings", "/home/a/quotes", nullptr, false, "/home/a/quotes"},
        {"empty path in the settings", "", nullptr, false, ""},
        {"settings without the field", nullptr, nullptr, false, kSuggestion},
        {"meta data over settings", "/home/a/quotes", "/home/a/out", true, "/home/a/out"},
        {"meta data without the field", "/home/a/quotes", nullptr, true, kSuggestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage settings;
        BMessage metaData;
        // An unrelated field keeps the settings from being empty, so the case without a path is
        // about the missing field and not about an empty message.
        settings.AddInt32("other", 1);
        if (c.inSettings != nullptr)
            settings.AddString("fortune_file", c.inSettings);
        if (c.inMetaData != nullptr)
            metaData.AddString("fortune_file", c.inMetaData);
        // A new view for each case begins with the suggestion, so no path from an earlier case can
        // pass for the fallback.
        FileConfigView view("Fortune File:", "fortune_file", false, kSuggestion, B_FILE_NODE);
        // Once meta data is given, the settings are not consulted at all: if it lacks the field,
        // the suggestion is shown and not "/home/a/quotes".
        view.SetTo(&settings, c.giveMetaData ? &metaData : nullptr);
        EXPECT_STREQ(view.Path(), c.shown);
    }
    // Neither message: the suggestion stays.
    FileConfigView view("Fortune File:", "fortune_file", false, kSuggestion, B_FILE_NODE);
    view.SetTo(nullptr, nullptr);
    EXPECT_STREQ(view.Path(), kSuggestion);
}

TEST(FileConfigViewSettings, ArchiveReplacesOrAddsOneStringInTheSettingsOrTheRememberedMetaData) {
    BMessage settings;
    settings.AddString("fortune_file", "/old");
    settings.AddInt32("other", 1);
    FileConfigView view("Fortune File:", "fortune_file", false, kSuggestion, B_FILE_NODE);
    view.SetTo(&settings, nullptr);

    BMessage into;
    // The old value must be gone afterwards. Adding without replacing would leave two strings and
    // a count of 2.
    into.AddString("fortune_file", "/stale");
    EXPECT_EQ(view.Archive(&into, true), B_OK);
    EXPECT_EQ(CountOf(into, "fortune_file"), 1);
    EXPECT_EQ(StringOf(into, "fortune_file"), "/old");
    BMessage fresh;
    EXPECT_EQ(view.Archive(&fresh), B_OK);
    EXPECT_EQ(StringOf(fresh, "fortune_file"), "/old");
    // Only the path is written: the "other" field of the settings passed to SetTo does not come
    // along.
    EXPECT_EQ(fresh.CountNames(B_ANY_TYPE), 1);

    // Given meta data, the view keeps it and archives there, not into the
    // settings it is handed.
    BMessage metaData;
    // The view refers to this very message from SetTo on, so it has to live until the last Archive
    // or until another SetTo lets go of it.
    metaData.AddString("fortune_file", "/meta");
    view.SetTo(&settings, &metaData);
    BMessage untouched;
    EXPECT_EQ(view.Archive(&untouched), B_OK);
    EXPECT_TRUE(untouched.IsEmpty());
    EXPECT_EQ(CountOf(metaData, "fortune_file"), 1);
    EXPECT_EQ(StringOf(metaData, "fortune_file"), "/meta");

    // A field of that name that is no string is the message's error.
    BMessage clash;
    clash.AddInt32("fortune_file", 3);
    // Null meta data makes the view forget the message it remembered. Otherwise Archive would
    // write there and never meet the clash.
    view.SetTo(&settings, nullptr);
    EXPECT_EQ(view.Archive(&clash), B_BAD_TYPE);
    EXPECT_EQ(view.Archive(nullptr), B_BAD_VALUE);
}

// Clicks the view's "Select…" button.
void PressSelect(BView* view) {
    // Qt widgets may only be touched on the thread that runs the interface, so finding the button
    // and clicking it both happen inside the call.
    InterfaceThread::Call([view] {
        QWidget* button = ViewAccess::Widget(ButtonOf(view));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
}

// A FileConfigView in a shown window, with helpers that act on its widgets.
class FileConfigViewWindowTest : public testing::Test {
protected:
    FileConfigViewWindowTest() { m_Window.Show(); }
    ~FileConfigViewWindowTest() override {
        // A dialog left open by a failed check would stay for the next test.
        InterfaceThread::Call([] {
            if (QFileDialog* dialog = ShownFilePanel())
                dialog->reject();
        });
    }

    // The window owns the view from here on; m_View is only a way to reach it and must not be
    // deleted.
    void Add(FileConfigView* view) {
        m_View = view;
        m_Window.Locked([view](BWindow* window) { window->AddChild(view); });
    }
    // The path is copied while the window is locked, because the pointer from Path() refers to
    // text that the interface thread may change after the lock is released.
    std::string Path() {
        std::string path;
        m_Window.Locked([&](BWindow*) { path = m_View->Path(); });
        return path;
    }
    // The line edit sits inside the control's widget, so it is searched for among the children.
    // Call this on the interface thread, as the typing test does.
    QLineEdit* LineEdit() { return ViewAccess::Widget(FieldOf(m_View))->findChild<QLineEdit*>(); }
    // A choice in the panel reaches the field some time after the panel closes, so the path is
    // polled and not read just once.
    bool FieldShows(const std::string& path) {
        return WaitUntil([&] { return Path() == path; });
    }

    testing_support::TemporaryHome m_Home;
    TestWindow m_Window{BRect(100, 100, 499, 299)};
    FileConfigView* m_View = nullptr;
};

TEST_F(FileConfigViewWindowTest, TypedTextIsWhatArchiveStores) {
    Add(MakeFileView());
    InterfaceThread::Call([this] {
        QLineEdit* edit = LineEdit();
        // Selecting everything makes the typed text replace the suggestion; without it the keys
        // would be inserted into the old path.
        edit->selectAll();
        QTest::keyClicks(edit, "/home/me/my quotes");
    });
    BMessage settings;
    // No Enter key and no change of focus came before this, so Archive has to read the text as it
    // stands in the field.
    m_Window.Locked([&](BWindow*) { EXPECT_EQ(m_View->Archive(&settings), B_OK); });
    EXPECT_EQ(StringOf(settings, "fortune_file"), "/home/me/my quotes");
}

TEST_F(FileConfigViewWindowTest, SelectOpensAPanelForFilesOrFoldersAtTheFieldsFolder) {
    std::filesystem::create_directories(m_Home.Path("mail/out"));
    std::filesystem::create_directories(m_Home.Path("games"));
    testing_support::WriteWholeFile(m_Home.Path("games/default"), "quote\n%\n");
    struct Case {
        const char* what;
        bool isFolder;
        uint32 flavors;
        std::string path;
        QFileDialog::FileMode mode;
        std::string start;
    };
    // Either the folder flag or the directory flavour alone is enough for a panel that chooses
    // folders. The start is the nearest folder that exists: for "mail/later/out" neither "out" nor
    // "later" does, which leaves "mail".
    const Case cases[] = {
        {"a file starts in its folder", false, B_FILE_NODE, m_Home.Path("games/default"),
         QFileDialog::ExistingFile, m_Home.Path("games")},
        {"a folder starts in itself", true, B_DIRECTORY_NODE, m_Home.Path("mail/out"),
         QFileDialog::Directory, m_Home.Path("mail/out")},
        {"folders by their flavour alone", false, B_DIRECTORY_NODE, m_Home.Path("mail/out"),
         QFileDialog::Directory, m_Home.Path("mail/out")},
        {"a path yet to be made starts in what exists of it", true, B_DIRECTORY_NODE,
         m_Home.Path("mail/later/out"), QFileDialog::Directory, m_Home.Path("mail")},
        {"an empty field starts in the home folder", false, B_FILE_NODE, "",
         QFileDialog::ExistingFile, m_Home.Root()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A window for each case, since the folder flag, the flavours and the path are all fixed
        // when the view is constructed.
        TestWindow window(BRect(100, 100, 499, 299));
        window.Show();
        auto* view =
            new FileConfigView("Source Folder:", "path", c.isFolder, c.path.c_str(), c.flavors);
        window.Locked([view](BWindow* w) { w->AddChild(view); });
        PressSelect(view);
        ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->fileMode(), c.mode);
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), c.start);
            // Closes the panel without a choice, so that it does not stay open into the next case.
            dialog->reject();
        }));
    }
}

TEST_F(FileConfigViewWindowTest, TheChosenFileOrFolderReplacesTheFieldsText) {
    std::filesystem::create_directories(m_Home.Path("games"));
    testing_support::WriteWholeFile(m_Home.Path("games/default"), "quote\n%\n");
    testing_support::WriteWholeFile(m_Home.Path("games/wise words"), "quote\n%\n");
    Add(MakeFileView());
    m_Window.Locked([this](BWindow*) {
        BMessage settings;
        settings.AddString("fortune_file", m_Home.Path("games/default").c_str());
        m_View->SetTo(&settings, nullptr);
    });
    PressSelect(m_View);
    // A bare name is enough because the panel opened in "games", the folder of the path shown in
    // the field. The field still receives the full path.
    ASSERT_TRUE(ChooseInFilePanel("wise words"));
    EXPECT_TRUE(FieldShows(m_Home.Path("games/wise words")));
    BMessage settings;
    m_Window.Locked([&](BWindow*) { EXPECT_EQ(m_View->Archive(&settings), B_OK); });
    EXPECT_EQ(StringOf(settings, "fortune_file"), m_Home.Path("games/wise words"));
}

TEST_F(FileConfigViewWindowTest, AChosenFolderGoesIntoTheMetaDataAndTheNextPanelStartsThere) {
    std::filesystem::create_directories(m_Home.Path("mail/out"));
    std::filesystem::create_directories(m_Home.Path("spool/queue"));
    Add(new FileConfigView("Source Folder:", "path", true, m_Home.Path("mail/out").c_str(),
                           B_DIRECTORY_NODE));
    // Without a "path" field in it, the field goes on showing the suggested "mail/out", and the
    // choice made below has to be added rather than replaced.
    BMessage metaData;
    m_Window.Locked([&](BWindow*) { m_View->SetTo(nullptr, &metaData); });
    PressSelect(m_View);
    ASSERT_TRUE(ChooseInFilePanel(QString::fromStdString(m_Home.Path("spool/queue"))));
    ASSERT_TRUE(FieldShows(m_Home.Path("spool/queue")));
    BMessage settings;
    m_Window.Locked([&](BWindow*) { EXPECT_EQ(m_View->Archive(&settings), B_OK); });
    // The chosen path belongs in the remembered meta data alone, so the settings passed to Archive
    // stay empty.
    EXPECT_TRUE(settings.IsEmpty());
    EXPECT_EQ(StringOf(metaData, "path"), m_Home.Path("spool/queue"));

    // The first panel has to be gone before the button is pressed again. WithShownFilePanel could
    // otherwise find the old one and check the wrong folder.
    ASSERT_TRUE(WaitUntil([] {
        bool hidden = false;
        // The lambda writes to a local variable that is returned right after, which works only
        // because Call waits until it has run.
        InterfaceThread::Call([&] { hidden = ShownFilePanel() == nullptr; });
        return hidden;
    }));
    PressSelect(m_View);
    ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), m_Home.Path("spool/queue"));
        dialog->reject();
    }));
}

} // namespace
