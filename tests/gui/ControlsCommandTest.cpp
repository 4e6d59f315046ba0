// Every control sends its command, as a person uses it: buttons pressed,
// numbers and names typed and entered, check boxes toggled, menu items
// chosen; the file panels start where they should and send their files on.
#include "WindowTestFixture.h"

#include "../interface/FilePanelTestSupport.h"

#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "PropertyTable.h"

#include <InterfaceThread.h>
#include <MenuBar.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <filesystem>

using BPrivate::InterfaceThread;
using interface_test::ShownFilePanel;
using interface_test::WithShownFilePanel;
using messaging_test::WaitUntil;

class ControlsCommandTest : public WindowTest {
protected:
    // Chooses the menu item whose label begins with text, as a click on it
    // in the open menu would.
    void ChooseMenuItem(const char* barName, const char* text) {
        BView* bar = FindView(barName);
        ASSERT_NE(bar, nullptr);
        bool chosen = false;
        InterfaceThread::Call([&] {
            for (QAction* action : WidgetOf(bar)->findChildren<QAction*>()) {
                if (action->text().startsWith(QString::fromUtf8(text)) &&
                    action->menu() == nullptr) {
                    action->trigger();
                    chosen = true;
                    return;
                }
            }
        });
        ASSERT_TRUE(chosen) << text;
    }
};

TEST_F(ControlsCommandTest, EachButtonSendsItsCommandToTheApplication) {
    Start();
    struct Case {
        const char* button;
        const char* event;
    };
    for (const Case& c :
         {Case{"Create Button", "PCRT DatabaseFile"}, Case{"Purge Button", "PEXE Purge"},
          Case{"Install Button", "PEXE InstallThings"},
          Case{"Reset Button", "PEXE ResetToDefaults"}, Case{"About Button", "about"}}) {
        Click(c.button);
        EXPECT_TRUE(WaitForEvent(c.event)) << c.button;
    }
}

TEST_F(ControlsCommandTest, EnterInANumberFieldSendsTheNumberAsStrtoulReadsIt) {
    Start();
    Poll();
    struct Case {
        const char* field;
        const char* typed;
        const char* event;
    };
    const Case cases[] = {
        {"Purge Age", "42", "PSET PurgeAge 42"},
        {"Purge Age", "  17 days", "PSET PurgeAge 17"},
        {"Purge Age", "+8", "PSET PurgeAge 8"},
        {"Purge Age", "no digits", "PSET PurgeAge 0"},
        {"Purge Age", "99999999999", "PSET PurgeAge -1"},
        {"Purge Popularity", "5", "PSET PurgePopularity 5"},
        {"Purge Popularity", "-3", "PSET PurgePopularity 0"},
    };
    for (const Case& c : cases) {
        TypeAndEnter(c.field, c.typed);
        EXPECT_TRUE(WaitForEvent(c.event)) << c.typed;
        Poll();
    }
}

TEST_F(ControlsCommandTest, EnteringWhatTheFieldShowedSendsNothing) {
    Start();
    Poll();
    // The defaults: purge age 2000, popularity 2, and the default database.
    BString name;
    WithApp([&] { name = m_App->m_DatabaseFileName; });
    TypeAndEnter("Purge Age", "2000");
    TypeAndEnter("Purge Popularity", " 2");
    TypeAndEnter("File Name", name.String());
    // Each field's messages are handled in order, so once a later command
    // has arrived the earlier ones would have too.
    TypeAndEnter("Purge Age", "2001");
    TypeAndEnter("Purge Popularity", "3");
    const std::string other = m_Home.Path("other.db");
    TypeAndEnter("File Name", other.c_str());
    ASSERT_TRUE(WaitForEvent("PSET PurgeAge 2001"));
    ASSERT_TRUE(WaitForEvent("PSET PurgePopularity 3"));
    ASSERT_TRUE(WaitForEvent("PSET DatabaseFile \"" + other + "\""));
    for (const std::string& event : Events()) {
        EXPECT_NE(event, "PSET PurgeAge 2000");
        EXPECT_NE(event, "PSET PurgePopularity 2");
        EXPECT_NE(event, "PSET DatabaseFile \"" + std::string(name.String()) + "\"");
    }
    // The application's form of the new name shows at the next poll.
    Poll();
    WithWindow([&] { EXPECT_EQ(Window()->Title(), other); });
}

TEST_F(ControlsCommandTest, CheckBoxesSendTheirNewStateAndMenuItemsTheirMode) {
    Start();
    Poll();
    Click("Ignore Check");
    EXPECT_TRUE(WaitForEvent("PSET IgnorePreviousClassification true"));
    ChooseMenuItem("TokenizeModeMenuBar", "JustHeader - ");
    EXPECT_TRUE(WaitForEvent("PSET TokenizeMode \"JustHeader\""));
    ChooseMenuItem("ScoringModeMenuBar", "Robinson - ");
    EXPECT_TRUE(WaitForEvent("PSET ScoringMode \"Robinson\""));
    ChooseMenuItem("ClassifierProfileMenuBar", "Precise - ");
    EXPECT_TRUE(WaitForEvent("PSET ClassifierProfile \"Precise\""));
    Click("ServerMode Check");
    EXPECT_TRUE(WaitForEvent("PSET ServerMode true"));
    // Server mode on minimizes the window at the next poll.
    Poll();
    WithWindow([&] { EXPECT_TRUE(Window()->IsMinimized()); });
}

TEST_F(ControlsCommandTest, BrowseStartsBesideTheDatabaseAndSendsTheChosenFilesToTheApplication) {
    const std::filesystem::path folder = m_Home.Path("databases");
    std::filesystem::create_directories(folder);
    const std::string message = (folder / "message.eml").string();
    testing_support::WriteWholeFile(message, "Subject: hello\n\nhello\n");
    Start();
    BMessage command(B_SET_PROPERTY);
    command.AddSpecifier("DatabaseFile");
    command.AddString("data", (folder / "words.db").c_str());
    Command(command);

    Click("Browse Button");
    QFileDialog* shown = nullptr;
    ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
        shown = dialog;
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.string());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // The file's name typed into the panel's name field, then Enter.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "message.eml");
        QTest::keyClick(name, Qt::Key_Return);
    }));
    EXPECT_TRUE(WaitForEvent("refs " + message));

    // The Add Example button shows the same panel again.
    ASSERT_TRUE(WaitUntil([] {
        bool hidden = false;
        InterfaceThread::Call([&] { hidden = ShownFilePanel() == nullptr; });
        return hidden;
    }));
    Click("Example Button");
    ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog, shown);
        dialog->reject();
    }));
}

TEST_F(ControlsCommandTest, EstimateStartsInTheMailFolderOfTheHome) {
    std::filesystem::create_directories(m_Home.Path("mail"));
    Start();
    Click("Estimate Button");
    ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), m_Home.Path("mail"));
        dialog->reject();
    }));
}

TEST_F(ControlsCommandTest, EstimateStartsInTheHomeWithoutAMailFolder) {
    Start();
    Click("Estimate Button");
    ASSERT_TRUE(WithShownFilePanel([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), m_Home.Root());
        dialog->reject();
    }));
}
