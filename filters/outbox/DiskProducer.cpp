// DiskProducer: the scan of the source folder and the hand-out of its
// queued message files.
#include "DiskProducer.h"

#include "OutboxAttributes.h"
#include "StatusChanger.h"

#include <ChainRunner.h>
#include <Entry.h>
#include <Errors.h>
#include <File.h>
#include <MailAddOn.h>
#include <MailChain.h>
#include <MailSettings.h>
#include <NodeMessage.h>
#include <StatusView.h>

#include <memory>
#include <new>

namespace {

// The runner from the settings; null when there is none, or when it runs
// no chain, so that nothing below ever reaches through an unset pointer.
Gullwing::Mail::ChainRunner* RunnerFrom(const BMessage* settings) {
    void* pointer = nullptr;
    if (settings == nullptr ||
        settings->FindPointer(Gullwing::Mail::kChainRunnerField, &pointer) != B_OK)
        return nullptr;
    auto* runner = static_cast<Gullwing::Mail::ChainRunner*>(pointer);
    return runner != nullptr && runner->Chain() != nullptr ? runner : nullptr;
}

// An int32 attribute; false when it cannot be read whole.
bool ReadInt32(BNode& node, const char* name, int32* value) {
    return node.ReadAttr(name, B_INT32_TYPE, 0, value, sizeof(*value)) == ssize_t(sizeof(*value));
}

} // namespace

DiskProducer::DiskProducer(BMessage* settings, Gullwing::Mail::StatusView* status)
    : Gullwing::Mail::Filter(settings), m_PendingMessages(20),
      m_ChainRunnerPntr(RunnerFrom(settings)), m_ChainIsDefault(false) {
    if (m_ChainRunnerPntr == nullptr)
        return;
    Gullwing::Mail::Chain* chain = m_ChainRunnerPntr->Chain();
    m_ChainIsDefault = Gullwing::Mail::Settings().DefaultOutboundChainID() == chain->ID();
    chain->MetaData()->FindString("path", &m_SourcePath); // stays empty when missing
    m_SourceDirectory.SetTo(m_SourcePath.String());
    ScanSourceFolder(status);
}

DiskProducer::~DiskProducer() {
    while (!m_PendingMessages.IsEmpty())
        delete static_cast<entry_ref*>(m_PendingMessages.RemoveItem(int32(0)));
}

// The folder's own order, unsorted. The size total is 32 bits, as the
// status view counts.
void DiskProducer::ScanSourceFolder(Gullwing::Mail::StatusView* status) {
    uint32 total = 0;
    entry_ref ref;
    while (m_SourceDirectory.GetNextRef(&ref) == B_OK) {
        if (!IsQueued(ref))
            continue;
        auto* queued = new (std::nothrow) entry_ref(ref);
        if (queued == nullptr || !m_PendingMessages.AddItem(queued)) {
            delete queued;
            continue;
        }
        off_t size = 0;
        if (BEntry(&ref, true).GetSize(&size) == B_OK)
            total += static_cast<uint32>(size);
    }
    if (total != 0 && status != nullptr) {
        status->SetMaximum(static_cast<int32>(total));
        status->SetTotalItems(m_PendingMessages.CountItems());
    }
}

// Waiting (flags bit 0) and this chain's: the chain it names, or the default
// chain when it names none. A folder is never a message, whatever its
// attributes say.
bool DiskProducer::IsQueued(const entry_ref& ref) {
    BNode node(&ref);
    int32 flags = 0;
    if (!ReadInt32(node, Outbox::kFlagsAttribute, &flags) || (flags & Outbox::kWaitingFlag) == 0)
        return false;
    int32 chainID = 0;
    if (ReadInt32(node, Outbox::kChainAttribute, &chainID)) {
        if (chainID != m_ChainRunnerPntr->Chain()->ID())
            return false;
    } else if (!m_ChainIsDefault) {
        return false;
    }
    return BEntry(&ref, true).IsFile();
}

status_t DiskProducer::InitCheck(BString* outMessage) {
    if (m_ChainRunnerPntr == nullptr) {
        if (outMessage != nullptr)
            *outMessage += "DiskProducer failed: no chain runner in the settings.";
        return B_BAD_VALUE;
    }
    const status_t status = m_SourceDirectory.InitCheck();
    if (status != B_OK && outMessage != nullptr) {
        *outMessage += "DiskProducer failed: source directory '";
        *outMessage += m_SourcePath;
        *outMessage += "' not found (";
        *outMessage += StatusText(status);
        *outMessage += ").";
    }
    return status;
}

// The file that io_entry names on entry is removed first, so the host must
// hand in an entry that names no message file it still needs.
status_t DiskProducer::ProcessMailMessage(BPositionIO** io_message, BEntry* io_entry,
                                          BMessage* io_headers, BPath*, BString*) {
    if (m_PendingMessages.IsEmpty())
        return Gullwing::Mail::kProducerDone;
    if (io_entry != nullptr)
        io_entry->Remove();
    std::unique_ptr<entry_ref> ref(static_cast<entry_ref*>(m_PendingMessages.RemoveItem(int32(0))));
    if (io_message != nullptr && *io_message != nullptr) {
        delete *io_message;
        *io_message = nullptr;
    }
    std::unique_ptr<BFile> file(new (std::nothrow) BFile(ref.get(), B_READ_WRITE));
    if (io_entry != nullptr)
        io_entry->SetTo(ref.get(), false);
    if (file != nullptr && io_headers != nullptr)
        *file >> *io_headers;
    if (io_message != nullptr)
        *io_message = file.release();
    m_ChainRunnerPntr->RegisterMessageCallback(new (std::nothrow) StatusChanger(*ref));
    return B_OK;
}
