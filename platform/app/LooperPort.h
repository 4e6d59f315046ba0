// The side of a looper that other threads reach: its queue with the capacity
// limit, the wake-ups of its thread, its thread itself, and its lock, taken so
// that it fails cleanly once the looper is gone. Posters and messengers hold
// the port by shared pointer, so that it outlives the looper.
#pragma once

#include "Message.h"

#include <Locker.h>
#include <SupportDefs.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BLooper;
class BMessageQueue;

namespace BPrivate {

// The handler token of messages for the looper's preferred handler.
constexpr int32 kPreferredHandler = -2;

// A queued message and the token of the handler it is addressed to.
class DeliveredMessage final : public BMessage {
public:
    DeliveredMessage(const BMessage& message, int32 handlerToken)
        : BMessage(message), m_HandlerToken(handlerToken) {}

    int32 HandlerToken() const { return m_HandlerToken; }

private:
    int32 m_HandlerToken;
};

// How StopThread found the looper's thread.
enum class ThreadEnd {
    kNeverRan,    // there was none
    kJoined,      // it has ended; the caller deletes the looper
    kEndingAlone, // it is ending on its own and deletes the looper itself
};

class LooperPort : public std::enable_shared_from_this<LooperPort> {
public:
    LooperPort(BLooper* looper, BLocker& lock, BMessageQueue* queue, int32 capacity);
    ~LooperPort();
    LooperPort(const LooperPort&) = delete;
    LooperPort& operator=(const LooperPort&) = delete;

    // Queues message and takes it over on B_OK. Waits up to timeout for
    // room: B_WOULD_BLOCK (with no time to wait) or B_TIMED_OUT when the queue
    // stays full; B_BAD_PORT_ID once the looper quits.
    status_t Post(std::unique_ptr<BMessage>& message, bigtime_t timeout);
    // Queues message whatever the queue holds, for the connection thread,
    // which must never wait for a looper.
    status_t PostBeyondCapacity(std::unique_ptr<BMessage>& message);

    // In the looper's thread: waits for the next message; null once the
    // looper quits.
    BMessage* Next();
    void RequestQuit();
    bool IsQuitting() const;

    // Locks the looper; B_BAD_VALUE once it is gone or going.
    status_t Lock(bigtime_t timeout);
    // Whether a synchronous send from the calling thread would wait for
    // itself: it is the looper's thread, or holds the looper's lock.
    bool IsCallersOwn() const;
    bool IsLooperThread() const;
    BLooper* Looper() const { return m_Looper; }

    // Starts the looper's thread with body and returns its id.
    thread_id StartThread(std::function<void()> body);
    // For a looper run in a thread that already exists (the application).
    void SetThread(thread_id thread);
    // Another thread ends the looper's thread: it asks it to quit, gives up
    // the calling thread's hold on the lock and waits for the thread to end.
    ThreadEnd StopThread();
    // The looper's thread, at its end: true when nobody waits for it, so that
    // it deletes the looper itself.
    bool FinishThread();

    // The looper is being destroyed: posts and locks fail from now on. Waits
    // for the threads already on their way into the lock and for the one that
    // holds it, and returns with the lock held by the calling thread.
    void Close();

private:
    status_t Queue(std::unique_ptr<BMessage>& message, bigtime_t timeout, bool beyondCapacity);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed; // a message, room, quitting, a locker leaving
    BLooper* m_Looper;
    BLocker& m_Lock;
    BMessageQueue* m_Queue;
    int32 m_Capacity;
    bool m_Open = true;
    bool m_Quitting = false;
    int32 m_LockersInFlight = 0;
    std::thread m_Thread;
    thread_id m_ThreadId = -1;
    bool m_HasRun = false;
    bool m_Joining = false;
};

} // namespace BPrivate
