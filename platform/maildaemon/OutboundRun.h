// OutboundRun: one run of an outbound chain. The producer (the first
// filter) hands out one message after the other; each is read into a
// working copy in memory, which the other filters handle in order and the
// sender sends. Only a sent message's file receives the text as sent; a
// message that failed keeps its file unchanged, so a retry starts from the
// text as it was queued. A sent message's file receives its text, and its
// callbacks hear that it was sent, once the sender has made it safe (Flush),
// which a sender may do for a batch of messages at once. The producer is
// always handed an entry that names no file, so its "remove the entry" step
// never deletes a message file.
#pragma once

#include "MessageSender.h"

#include <ChainRunner.h>
#include <MailFilter.h>
#include <StatusView.h>

#include <functional>
#include <memory>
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

    ~OutboundRun();

    RunResult Run();

private:
    struct Handed; // what the producer handed out with one message
    // A message the sender took, waiting for its flush.
    struct SentMessage {
        std::unique_ptr<BPositionIO> file;
        std::string path;
        std::string text; // as sent
        Gullwing::Mail::ChainRunner::CallbackList callbacks;
    };
    // Reads, filters and sends the message: B_OK with text as sent, or the
    // status that made it fail (reason says why).
    status_t Pass(BPositionIO* file, Handed& handed, std::string* text, std::string* reason);
    // Flushes the sender, then writes each sent message's text into its
    // file and tells its callbacks; a failed flush fails them all.
    void FinishSent(RunResult* result);
    // Runs the filters after the producer on a working copy of text, which
    // then holds the message as they left it.
    status_t RunFilters(std::string* text, Handed& handed, std::string* reason);

    Gullwing::Mail::ChainRunner* m_Runner;
    std::vector<Gullwing::Mail::Filter*> m_Filters;
    MessageSender* m_Sender;
    Gullwing::Mail::StatusView* m_Status;
    RunEvents m_Events;
    std::vector<SentMessage> m_Sent;
    size_t m_SentBytes = 0;
};

} // namespace MailDaemon
