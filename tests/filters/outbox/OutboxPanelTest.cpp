// The Outbox panel on Qt's offscreen platform, made through the add-on's
// entry point as the daemon makes it: the folder it shows, and where what
// the user types is stored.
#include "../../interface/ViewTestSupport.h"
#include "OutboxFixture.h"

#include <FileConfigView.h>
#include <TextControl.h>

#include <QLineEdit>
#include <QTest>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;

namespace {

// Two tests make the panel from a settings message and a metadata message that the test itself
// owns. The first varies which message holds a path and compares the folder the panel displays.
// The second types a folder, archives the panel and checks which message changed, then lets a
// producer scan the folder that an untouched panel suggested. Archiving writes into the metadata
// handed over at creation, so that message has to outlive the panel.
std::string StringOf(const BMessage& message, const char* name) {
    const char* text = nullptr;
    return message.FindString(name, &text) == B_OK ? text : "<none>";
}

// Looks at direct children only and returns the first text control, or null if there is none, so
// callers assert before they use it.
BTextControl* FieldOf(BView* view) {
    for (int32 i = 0; i < view->CountChildren(); i++)
        if (auto* field = dynamic_cast<BTextControl*>(view->ChildAt(i)))
            return field;
    return nullptr;
}

} // namespace

class OutboxPanelTest : public OutboxFixture {
protected:
    // Gives null when the entry point is missing, so each test asserts on the panel. The caller
    // owns the result.
    std::unique_ptr<BView> MakePanel(BMessage* settings, BMessage* metaData) {
        auto instantiate = PanelEntryPoint();
        return std::unique_ptr<BView>(instantiate != nullptr ? instantiate(settings, metaData)
                                                             : nullptr);
    }
};

TEST_F(OutboxPanelTest, ShowsTheChainsFolderOrSuggestsMailOutInTheHomeFolder) {
    struct Case {
        const char* what;
        const char* inMetaData; // null: no "path"
        const char* inSettings;
        std::string shown;
    };
    const Case cases[] = {
        {"the chain's folder", "/srv/queue", nullptr, "/srv/queue"},
        {"an empty folder", "", nullptr, ""},
        {"no folder yet", nullptr, nullptr, m_Home.Root() + "/mail/out"},
        {"never the settings' path", nullptr, "/from/settings", m_Home.Root() + "/mail/out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage settings, metaData;
        // A null leaves the field out altogether, while "" is added as an empty string. The panel
        // treats them differently: an absent path brings the suggestion, an empty one is shown as
        // empty.
        if (c.inMetaData != nullptr)
            metaData.AddString("path", c.inMetaData);
        if (c.inSettings != nullptr)
            settings.AddString("path", c.inSettings);
        std::unique_ptr<BView> panel = MakePanel(&settings, &metaData);
        auto* view = dynamic_cast<Gullwing::Mail::FileConfigView*>(panel.get());
        ASSERT_NE(view, nullptr);
        EXPECT_STREQ(view->Name(), "path");
        ASSERT_NE(FieldOf(view), nullptr);
        EXPECT_STREQ(FieldOf(view)->Label(), "Source Folder:");
        EXPECT_EQ(std::string(view->Path()), c.shown);
    }
}

TEST_F(OutboxPanelTest, StoresTheTypedFolderInTheChainsMetaDataNotInTheSettings) {
    BMessage settings, metaData;
    settings.AddString("other", "kept");
    metaData.AddString("path", "/old/queue");
    view_test::TestWindow window(BRect(100, 100, 499, 199));
    window.Show();
    // The window takes ownership of the view in AddChild, so the unique_ptr has to let go of it
    // first.
    BView* panel = MakePanel(&settings, &metaData).release();
    ASSERT_NE(panel, nullptr);
    window.Locked([panel](BWindow* w) { w->AddChild(panel); });
    InterfaceThread::Call([panel] {
        QLineEdit* edit = ViewAccess::Widget(FieldOf(panel))->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // With the old text selected, the first key replaces "/old/queue". Otherwise the typed
        // characters would be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, "/home/me/mail/queue");
    });
    // Starting from a copy of the settings shows both that Archive adds no "path" here and that it
    // leaves "other" alone.
    BMessage archive(settings);
    window.Locked([&](BWindow*) { EXPECT_EQ(panel->Archive(&archive), B_OK); });
    EXPECT_EQ(StringOf(metaData, "path"), "/home/me/mail/queue");
    EXPECT_EQ(StringOf(archive, "path"), "<none>");
    EXPECT_EQ(StringOf(archive, "other"), "kept");

    // Left as it is, the panel stores its suggestion, which is then the
    // folder that the chain's producer scans.
    m_OwnChain.MetaData()->MakeEmpty();
    std::unique_ptr<BView> fresh = MakePanel(&settings, m_OwnChain.MetaData());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Archive(&archive), B_OK);
    WriteChainFile(kOwnChain);
    AddMessage("waiting", "x", 1);
    auto producer = MakeProducer();
    EXPECT_EQ(producer->InitCheck(), B_OK);
    EXPECT_EQ(HandOutAll(*producer, 1), std::vector<std::string>{"waiting"});
}
