// QueuedCopy: queues one message file for sending: a copy in the outbox
// folder under the file's own name (or NAME-1.EXT, NAME-2.EXT, ... when
// that is taken; nothing is ever overwritten), private to the user, its
// content on the disk before the attributes that mark it waiting
// (MAIL:flags = 1) and, for a chain other than the default, its chain
// (MAIL:chain).
#pragma once

#include <SupportDefs.h>

#include <optional>
#include <string>

namespace MailDaemon {

class QueuedCopy {
public:
    QueuedCopy(const std::string& folder, std::optional<int32> chain);

    // queued receives the copy's path; on failure error says why and no
    // copy is left behind.
    status_t Queue(const std::string& source, std::string* queued, std::string* error) const;

    // The name tried at attempt (0: the file's own name).
    static std::string CandidateName(const std::string& name, int attempt);

private:
    // Creates a new file for name in the folder; its descriptor, or -1.
    int CreateCopy(const std::string& name, std::string* path, std::string* error) const;
    status_t MarkWaiting(const std::string& path, std::string* error) const;

    std::string m_Folder;
    std::optional<int32> m_Chain;
};

} // namespace MailDaemon
