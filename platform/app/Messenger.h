// BMessenger: a sending address for a handler in a looper of this process, or
// for a running application, found by its signature, in another process.
#pragma once

#include <SupportDefs.h>

#include <memory>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
class MessengerTarget; // local looper token and handler, or a remote connection
}

class BMessenger {
public:
    BMessenger();
    // Aims at handler in its looper, or at looper's preferred handler when
    // handler is null. B_BAD_HANDLER when the handler has no looper.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
               status_t* result = nullptr);
    // Aims at the running application with that signature: this process's
    // own application, or another process through its socket.
    // B_BAD_VALUE for an invalid signature, B_ERROR when none is running.
    explicit BMessenger(const char* signature, team_id team = -1, status_t* result = nullptr);
    BMessenger(const BMessenger& other);
    BMessenger& operator=(const BMessenger& other);
    ~BMessenger();

    bool IsValid() const; // the target still exists
    bool IsTargetLocal() const;
    BHandler* Target(BLooper** looper) const;
    bool LockTarget() const;
    status_t LockTargetWithTimeout(bigtime_t timeout) const;

    // Asynchronous: the reply, if any, goes to replyTo (or to be_app when it
    // is null). B_WOULD_BLOCK or B_TIMED_OUT when the target's queue stays
    // full for longer than the time-out; B_BAD_PORT_ID when the target is gone.
    status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
    status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
                         bigtime_t timeout = B_INFINITE_TIMEOUT) const;
    status_t SendMessage(BMessage* message, BMessenger replyTo,
                         bigtime_t timeout = B_INFINITE_TIMEOUT) const;
    // Synchronous: waits for the reply, which is B_NO_REPLY when the target
    // deleted the message unanswered. B_TIMED_OUT when delivery or the reply
    // takes longer than its time-out; B_MESSAGE_TO_SELF (not a deadlock) when
    // the target looper is the calling thread's own.
    status_t SendMessage(uint32 command, BMessage* reply) const;
    status_t SendMessage(BMessage* message, BMessage* reply,
                         bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
                         bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    friend class BPrivate::MessengerTarget;

    std::shared_ptr<BPrivate::MessengerTarget> m_Target;
};
