// "configure CHAIN INDEX" offscreen: the test add-on's panel in a window
// titled after the add-on, with Save and Cancel; Save stores what the panel
// archives (settings and meta data), Cancel or closing stores nothing.
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <ConfigureCommand.h>

#include <ChainStore.h>
#include <InterfaceThread.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace MailDaemon;
using BPrivate::InterfaceThread;
using testing_support::ReadWholeFile;

namespace {

// An upper limit for the polling below, not a fixed delay: the loop ends as soon as the window is
// found.
constexpr auto kWindowWait = std::chrono::seconds(30);

class ConfigureTest : public testing::Test {
protected:
    // Every test starts from a stored file with one chain whose filter 1 is the AppendFilter that
    // "configure 1 1" opens. "path" and "kept" are values the panel is not asked to change, there
    // to show that saving keeps them.
    void SetUp() override {
        ASSERT_EQ(Gullwing::Mail::ChainStore::DefaultPath(&m_Path), B_OK);
        Gullwing::Mail::ChainStore store;
        Gullwing::Mail::Chain* chain =
            store.AddChain(Gullwing::Mail::ChainDirection::Outbound, "configured");
        chain->MetaData()->AddString("path", "/somewhere");
        chain->Filters().push_back(FilterOf(TestAddOn("ListProducer")));
        chain->Filters().push_back(
            FilterOf(TestAddOn("AppendFilter"), {{"text", "old"}, {"kept", "as it was"}}));
        BString error;
        ASSERT_EQ(store.Save(m_Path.String(), &error), B_OK) << error.String();
    }

    // Runs "configure 1 1" in a thread of its own, does action with the
    // panel's window once it shows, and gives the command's exit status.
    int Configure(const std::function<void(QWidget*)>& action) {
        int status = -1;
        // The command waits for its window to be left, so it needs its own thread while this one
        // finds and works the window.
        std::thread command([&status] { status = ConfigureFilter({"1", "1"}); });
        QWidget* window = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + kWindowWait;
        while (window == nullptr && std::chrono::steady_clock::now() < deadline) {
            // Qt widgets may be used only in the thread that runs the interface, so both the
            // search and the action go through Call. Reading window straight afterwards relies on
            // Call returning only when the lambda is done.
            InterfaceThread::Call([&window] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->isVisible() && widget->findChild<QLineEdit*>() != nullptr)
                        window = widget;
            });
            // Sleeping outside Call leaves the interface thread free to build and show the window.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A missing window must not end the function here: destroying a thread that was not joined
        // terminates the whole test program.
        EXPECT_NE(window, nullptr) << "the panel's window never showed";
        if (window != nullptr)
            InterfaceThread::Call([&] {
                EXPECT_EQ(window->windowTitle().toStdString(), "AppendFilter");
                action(window);
            });
        // Joining comes before status is read, since the other thread writes it.
        command.join();
        return status;
    }

    static void Type(QWidget* window, const char* text) {
        QLineEdit* field = window->findChild<QLineEdit*>();
        field->setFocus();
        // End puts the cursor after the present text, so typing " and new" into "old" gives "old
        // and new" wherever the cursor stood.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
    }

    static void Press(QWidget* window, const char* label) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->text() == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << label;
    }

    // Loads the file into a new store, so the tests see what was really written. If there is no
    // chain, one with ID 0 is returned instead of indexing an empty list.
    Gullwing::Mail::Chain StoredChain() {
        Gullwing::Mail::ChainStore store;
        BString error;
        EXPECT_EQ(store.Load(m_Path.String(), &error), B_OK) << error.String();
        EXPECT_EQ(store.Chains().size(), 1u);
        return store.Chains().empty() ? Gullwing::Mail::Chain(0, {}, "") : store.Chains()[0];
    }

    BString m_Path;
};

TEST_F(ConfigureTest, SaveStoresTheSettingsAndTheMetaDataThePanelArchived) {
    const int status = Configure([](QWidget* window) {
        Type(window, " and new");
        Press(window, "Save");
    });

    EXPECT_EQ(status, 0);
    Gullwing::Mail::Chain chain = StoredChain();
    ASSERT_EQ(chain.Filters().size(), 2u);
    const BMessage& settings = chain.Filters()[1].settings;
    EXPECT_STREQ(settings.GetString("text", ""), "old and new");
    EXPECT_STREQ(settings.GetString("kept", ""), "as it was");
    // A pointer means nothing once the process has ended, so it must not reach the stored
    // settings.
    EXPECT_FALSE(settings.HasPointer("chain_runner"));
    EXPECT_STREQ(chain.MetaData()->GetString("appended", ""), "old and new");
    EXPECT_STREQ(chain.MetaData()->GetString("path", ""), "/somewhere");
}

TEST_F(ConfigureTest, CancelOrClosingTheWindowStoresNothing) {
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> cases{
        {"Cancel", [](QWidget* window) { Press(window, "Cancel"); }},
        {"closing", [](QWidget* window) { window->close(); }},
    };
    // The whole file is compared, and one copy serves both cases because neither may change it.
    const std::string before = ReadWholeFile(m_Path.String());
    for (const auto& [name, leaving] : cases) {
        SCOPED_TRACE(name);
        // C++17 does not let a lambda capture a structured binding, hence the named reference.
        const std::function<void(QWidget*)>& leave = leaving;
        const int status = Configure([&leave](QWidget* window) {
            // Typing first gives the panel a change to lose; without it an unchanged file would
            // prove nothing.
            Type(window, " typed");
            leave(window);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadWholeFile(m_Path.String()), before);
    }
}

} // namespace
