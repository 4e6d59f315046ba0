// Where the reply to a delivered message goes, and whether it has been given.
// Every copy of the message shares one ReplyTarget. A sender that waits for
// the reply is owed exactly one: the first reply given, or B_NO_REPLY when the
// last copy goes unanswered.
#pragma once

#include "Messenger.h"
#include "MessengerTarget.h"

#include <atomic>

class BMessage;

namespace BPrivate {

class ReplyTarget {
public:
    ReplyTarget(BMessenger destination, bool senderWaits, bool fromAfar);
    ~ReplyTarget();
    ReplyTarget(const ReplyTarget&) = delete;
    ReplyTarget& operator=(const ReplyTarget&) = delete;

    // Prepares a copy of a message for delivery along route: its reply
    // target (none when its reply can go nowhere and it comes from this
    // process), its reply flag, not yet delivered.
    static void Attach(BMessage& message, const ReplyRoute& route);
    // The copy was not delivered after all: the sender learns that from the
    // status of the send, so no B_NO_REPLY follows.
    static void Cancel(BMessage& message);

    // B_DUPLICATE_REPLY when a reply has been given already.
    status_t Reply(const BMessage& reply, const BMessenger& replyTo, bigtime_t timeout);
    status_t ReplyAndWait(const BMessage& reply, BMessage* replyToReply, bigtime_t sendTimeout,
                          bigtime_t replyTimeout);

    bool IsSourceWaiting() const { return m_SenderWaits && !m_Replied; }
    bool IsRemote() const { return m_FromAfar; }
    const BMessenger& ReturnAddress() const { return m_Destination; }

private:
    // Takes the one reply; false when it has been given.
    bool Claim() { return !m_Replied.exchange(true); }

    BMessenger m_Destination;
    bool m_SenderWaits;
    bool m_FromAfar;
    std::atomic<bool> m_Replied{false};
};

} // namespace BPrivate
