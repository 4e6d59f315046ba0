// FolderSender: "sends" each message by writing it whole into a new file of
// a folder: written to a hidden temporary name, then renamed without
// replacing anything. The names are zero-padded sequence numbers that go on
// from the highest one already in the folder, so they sort in the order the
// messages were sent. Flush pushes the files written since the last one and
// the folder to the disk (the whole file system, with syncfs): one flush for
// a batch of messages costs about what one costs alone, so the run waits for
// it only every kFlushBatch messages.
#pragma once

#include "MessageSender.h"

namespace MailDaemon {

class FolderSender : public MessageSender {
public:
    explicit FolderSender(const std::string& folder);

    status_t Send(const std::string& message, std::string* reason) override;
    size_t FlushBatch() const override { return kFlushBatch; }
    status_t Flush(std::string* reason) override;

    static constexpr size_t kFlushBatch = 64;

private:
    // The highest sequence number among the folder's names.
    uint64 LastNumber() const;
    status_t WriteTemporary(const std::string& message, std::string* temporary,
                            std::string* reason) const;
    status_t Publish(const std::string& temporary, std::string* reason);

    std::string m_Folder;
    uint64 m_Next = 0;      // 0 until the folder has been looked at
    size_t m_Unflushed = 0; // messages written since the last Flush
};

} // namespace MailDaemon
