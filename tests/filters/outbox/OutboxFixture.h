// A fixture for the Outbox add-on: a temporary home with a source folder,
// the daemon's chain file in it, a chain with its runner and a status view
// that records what it is told, and the add-on loaded by name with dlopen,
// as the daemon loads it.
#pragma once

#include <TestEnvironment.h>

#include <ChainRunner.h>
#include <DataIO.h>
#include <MailAddOn.h>
#include <MailChain.h>
#include <MailFilter.h>
#include <Message.h>
#include <StatusView.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Remembers every change of the figures.
class RecordingStatusView : public Gullwing::Mail::StatusView {
public:
    int32 updates = 0;

protected:
    void Update() override { updates++; }
};

// What one call of ProcessMailMessage handed out.
struct HandedOut {
    status_t status;
    std::string path;    // what io_entry names afterwards
    std::string content; // read from *io_message
    bool readable = false;
    bool writable = false;
};

class OutboxFixture : public testing::Test {
protected:
    static constexpr int32 kOwnChain = 7;
    static constexpr int32 kOtherChain = 9;

    OutboxFixture();
    // Loads the add-on before any test starts the interface thread, as the
    // daemon does: loaded later, it makes the leak checker report the font
    // caches of that thread as leaked.
    static void SetUpTestSuite();

    // The entry points, looked up by name in Outbox.so.
    static Gullwing::Mail::InstantiateFilterFunction FilterEntryPoint();
    static Gullwing::Mail::InstantiatePanelFunction PanelEntryPoint();

    // Writes the daemon's chain file with the own and the other chain, and
    // defaultID (-1: none) as the default outbound chain.
    void WriteChainFile(int32 defaultID);
    // A message file in the source folder; flags and chain become int32
    // attributes when given. Returns its path.
    std::string AddMessage(const std::string& name, const std::string& content,
                           std::optional<int32> flags, std::optional<int32> chain = {});
    // A producer for the chain with the given ID (whose meta data "path" is
    // the source folder), made through the entry point.
    std::unique_ptr<Gullwing::Mail::Filter> MakeProducer(int32 chainID = kOwnChain);
    // One ProcessMailMessage call with a fresh, unset entry, as the daemon
    // makes it; the message object it hands out is kept in m_Message.
    HandedOut HandOut(Gullwing::Mail::Filter& producer);
    // Every message the producer hands out until it is done, each reported
    // to the runner with result.
    std::vector<std::string> HandOutAll(Gullwing::Mail::Filter& producer, int32 result);
    // The names of the folder's entries in the order it lists them.
    std::vector<std::string> FolderOrder() const;

    testing_support::TemporaryHome m_Home;
    std::string m_Folder;
    Gullwing::Mail::Chain m_OwnChain;
    Gullwing::Mail::Chain m_OtherChain;
    std::unique_ptr<Gullwing::Mail::ChainRunner> m_Runner;
    RecordingStatusView m_StatusView;
    BMessage m_Settings;
    BMessage m_Headers;
    std::unique_ptr<BPositionIO> m_Message;
};
