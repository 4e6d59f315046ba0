// DiskProducer: the producer of an outbound chain. Once, when it is made, it
// queues the message files of the chain's source folder (the chain's meta
// data "path") that wait to be sent by this chain; each ProcessMailMessage
// hands the chain the next one as an open file, with its attributes as
// headers, and registers a StatusChanger that records the outcome on it.
// Files that arrive after the scan wait for the next run.
#pragma once

#include <Directory.h>
#include <List.h>
#include <MailFilter.h>
#include <String.h>

namespace Gullwing::Mail {
class ChainRunner;
class StatusView;
} // namespace Gullwing::Mail

class DiskProducer : public Gullwing::Mail::Filter {
public:
    // settings carries the "chain_runner" pointer; without one the producer
    // queues nothing and fails its InitCheck. status may be null.
    DiskProducer(BMessage* settings, Gullwing::Mail::StatusView* status);
    ~DiskProducer() override;

    status_t InitCheck(BString* outMessage = nullptr) override;
    // B_OK with the next message, Gullwing::Mail::kProducerDone when none
    // is left. io_folder and io_uid are not used.
    status_t ProcessMailMessage(BPositionIO** io_message, BEntry* io_entry, BMessage* io_headers,
                                BPath* io_folder, BString* io_uid) override;

private:
    void ScanSourceFolder(Gullwing::Mail::StatusView* status);
    // Whether the entry waits to be sent by this producer's chain.
    bool IsQueued(const entry_ref& ref);

    BString m_SourcePath;
    BDirectory m_SourceDirectory;
    BList m_PendingMessages; // entry_ref*, owned
    Gullwing::Mail::ChainRunner* m_ChainRunnerPntr;
    bool m_ChainIsDefault;
};
