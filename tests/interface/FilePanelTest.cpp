// BFilePanel driven as a person would: the test finds the panel's dialog,
// looks at the folder it shows, types the chosen names and presses Enter,
// and checks what reaches the target.
#include "FilePanelTestSupport.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Entry.h>
#include <FilePanel.h>

#include <QDir>
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using BPrivate::InterfaceThread;
using interface_test::Inbox;
using interface_test::ShownFilePanel;

namespace {

// Each test points a panel at the fixture's Inbox, shows it and answers it through Qt key events
// sent on the interface thread. The answer comes back as a BMessage on the inbox's own looper
// thread, so the tests wait for it with WaitFor before looking at its fields. The folder is read
// from the Qt dialog itself, while IsShowing asks the panel, so both sides are checked. The files
// chosen from exist on disk, made afresh in a temporary home for each test.
constexpr uint32 kChosenCode = 0x45526566; // 'ERef'
constexpr uint32 kMarkerCode = 0x4d41524b; // 'MARK'

// Types names into the file name field of the shown panel and presses Enter.
void Choose(const QString& names) {
    // A failed assertion leaves this helper but not the test that called it. The test then goes on
    // to WaitFor, which gives up after kPatience, and the size check there ends it.
    ASSERT_TRUE(interface_test::ChooseInFilePanel(names));
}

std::vector<std::string> RefsOf(const BMessage& message) {
    std::vector<std::string> paths;
    entry_ref ref;
    // The index runs until FindRef finds no more, so the paths keep the order of the message, and
    // a message without refs gives an empty list.
    for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++) {
        paths.emplace_back(ref.Path());
    }
    return paths;
}

class FilePanelTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"mail", "other"}) {
            QDir(QString::fromStdString(m_Home.Root())).mkpath(folder);
        }
        for (const char* name : {"mail/one.eml", "mail/two.eml", "mail/three.eml"}) {
            testing_support::WriteWholeFile(m_Home.Path(name), "Subject: test\n\nbody\n");
        }
    }
    // Runs after the test body, so a panel local to the test is gone before the looper it sends
    // to.
    void TearDown() override { m_Inbox->Close(); }

    std::string ShownFolder() {
        std::string folder;
        // Call waits for the lambda, so folder is filled by the time it is returned. With no panel
        // shown it stays empty, which matches none of the expected paths.
        InterfaceThread::Call([&] {
            if (QFileDialog* dialog = ShownFilePanel()) {
                folder = dialog->directory().absolutePath().toStdString();
            }
        });
        return folder;
    }

    testing_support::TemporaryHome m_Home;
    Inbox* m_Inbox = new Inbox;
    // Must stay below m_Inbox: members are initialised in order of declaration, and the messenger
    // is made from that pointer.
    BMessenger m_Target{m_Inbox};
};

TEST_F(FilePanelTest, SendsTheChosenFilesInOrderToTheTargetAndHides) {
    const entry_ref mail(m_Home.Path("mail").c_str());
    BMessage message(kChosenCode);
    // An extra field shows that the answer carries the contents of the message given to the panel,
    // not just its what-code.
    message.AddString("kept", "yes");
    BFilePanel panel(B_OPEN_PANEL, &m_Target, &mail, B_FILE_NODE, true, &message);
    // Show from a thread of its own returns while the panel waits for the user.
    std::async(std::launch::async, [&panel] { panel.Show(); }).get();
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_EQ(ShownFolder(), m_Home.Path("mail"));

    // Two before one is neither alphabetical nor the order in which SetUp made the files, so an
    // answer sorted either way fails the comparison of refs.
    Choose("\"two.eml\" \"one.eml\"");
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, kChosenCode);
    const char* kept = nullptr;
    EXPECT_EQ(received[0].FindString("kept", &kept), B_OK);
    EXPECT_EQ(RefsOf(received[0]),
              (std::vector<std::string>{m_Home.Path("mail/two.eml"), m_Home.Path("mail/one.eml")}));
    EXPECT_FALSE(panel.IsShowing());
}

TEST_F(FilePanelTest, ShownAgainItKeepsItsFolderAndTakesANewOne) {
    BFilePanel panel(B_OPEN_PANEL, &m_Target);
    panel.SetPanelDirectory(m_Home.Path("other").c_str());
    panel.Show();
    EXPECT_EQ(ShownFolder(), m_Home.Path("other"));
    panel.Hide();
    EXPECT_FALSE(panel.IsShowing());

    // Set while the panel is hidden: the next Show must open here and not in the folder of the
    // first showing.
    panel.SetPanelDirectory(m_Home.Path("mail").c_str());
    panel.Show();
    EXPECT_EQ(ShownFolder(), m_Home.Path("mail"));
    Choose("three.eml");
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    // Without a message of its own the panel sends B_REFS_RECEIVED.
    EXPECT_EQ(received[0].what, B_REFS_RECEIVED);
    EXPECT_EQ(RefsOf(received[0]), std::vector<std::string>{m_Home.Path("mail/three.eml")});
}

TEST_F(FilePanelTest, APanelThatStaysAnswersEachChoiceAndCancelSendsNothing) {
    const entry_ref mail(m_Home.Path("mail").c_str());
    // The last argument keeps the panel open after a choice, so both names below are typed into
    // the same showing.
    BFilePanel panel(B_OPEN_PANEL, &m_Target, &mail, B_FILE_NODE, false, nullptr, nullptr, false,
                     false);
    panel.Show();
    Choose("one.eml");
    Choose("two.eml");
    const std::vector<BMessage> received = m_Inbox->WaitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(RefsOf(received[1]), std::vector<std::string>{m_Home.Path("mail/two.eml")});
    EXPECT_TRUE(panel.IsShowing());

    InterfaceThread::Call([] { QTest::keyClick(ShownFilePanel(), Qt::Key_Escape); });
    EXPECT_FALSE(panel.IsShowing());
    // An answer would have been sent before Escape was handled, so before this.
    m_Target.SendMessage(kMarkerCode);
    // WaitFor returns all messages so far: two choices, then the marker at index 2. A message sent
    // by Escape would take that place or make the count four.
    const std::vector<BMessage> after = m_Inbox->WaitFor(3);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].what, kMarkerCode);
}

TEST_F(FilePanelTest, ASavePanelSendsTheFolderAndTheTypedName) {
    const entry_ref other(m_Home.Path("other").c_str());
    BFilePanel panel(B_SAVE_PANEL, &m_Target, &other);
    panel.Show();
    Choose("new name.txt");
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, B_SAVE_REQUESTED);
    // A save panel answers with the folder as a ref and the name as plain text, since the file
    // need not exist yet. The space in the name must not split it in two.
    entry_ref folder;
    const char* name = nullptr;
    ASSERT_EQ(received[0].FindRef("directory", &folder), B_OK);
    ASSERT_EQ(received[0].FindString("name", &name), B_OK);
    EXPECT_EQ(std::string(folder.Path()), m_Home.Path("other"));
    EXPECT_STREQ(name, "new name.txt");
}

} // namespace
