// OutboundRun: one run of an outbound chain. The producer (the first
// filter) hands out one message after the other; each is read into a
// working copy in memory, which the other filters handle in order and the
// sender sends. Only a sent message's file receives the text as sent; a
// message that failed keeps its file unchanged, so a retry starts from the
// text as it was queued. The producer is always handed an entry that names
// no file, so its "remove the entry" step never deletes a message file.
#pragma once

#include "MessageSender.h"

#include <ChainRunner.h>
#include <MailFilter.h>
#include <StatusView.h>

#include <functional>
#include <string>
#include <vector>

class BPositionIO;

namespace MailDaemon {

// Both must be set.
struct RunEvents {
    // A message that was handed out and not sent (path: its file).
    std::function<void(const std::string& path, const std::string& reason)> messageFailed;
    // Something that went wrong without failing a message.
    std::function<void(const std::string& text)> warning;
};

struct RunResult {
    int32 handedOut = 0;
    int32 sent = 0;
    // The producer failed with reason before it had handed out all.
    bool producerFailed = false;
    std::string producerReason;
};

class OutboundRun {
public:
    OutboundRun(Gullwing::Mail::ChainRunner* runner,
                const std::vector<Gullwing::Mail::Filter*>& filters, MessageSender* sender,
                Gullwing::Mail::StatusView* status, RunEvents events);

    RunResult Run();

private:
    struct Handed; // what the producer handed out with one message
    // B_OK, or the status that made the message fail (reason says why).
    status_t Pass(BPositionIO* file, Handed& handed, std::string* reason);
    // Runs the filters after the producer on a working copy of text, which
    // then holds the message as they left it.
    status_t RunFilters(std::string* text, Handed& handed, std::string* reason);

    Gullwing::Mail::ChainRunner* m_Runner;
    std::vector<Gullwing::Mail::Filter*> m_Filters;
    MessageSender* m_Sender;
    Gullwing::Mail::StatusView* m_Status;
    RunEvents m_Events;
};

} // namespace MailDaemon
