/*
 * Couples a message queue, a looper's thread and the looper's lock behind one mutex and one
 * condition variable. Posters add messages and the looper's thread takes them with Next, each side
 * waking the other, until a quit request ends both. StopThread and FinishThread settle who
 * disposes of the thread, while Lock and Close make sure that no thread is still waiting for the
 * lock when the looper goes away.
 */
#include "LooperPort.h"

#include "Deadline.h"
#include "MessageQueue.h"

namespace BPrivate {

LooperPort::LooperPort(BLooper* looper, BLocker& lock, BMessageQueue* queue, int32 capacity)
    : m_Looper(looper), m_Lock(lock), m_Queue(queue), m_Capacity(capacity) {}

// A thread nobody joined any more (its looper was deleted by hand while it
// ran) must not take the process down with it.
LooperPort::~LooperPort() {
    if (m_Thread.joinable())
        m_Thread.detach();
}

status_t LooperPort::Post(std::unique_ptr<BMessage>& message, bigtime_t timeout) {
    return Queue(message, timeout, false);
}

status_t LooperPort::PostBeyondCapacity(std::unique_ptr<BMessage>& message) {
    return Queue(message, 0, true);
}

status_t LooperPort::Queue(std::unique_ptr<BMessage>& message, bigtime_t timeout,
                           bool beyondCapacity) {
    const Deadline deadline(timeout);
    std::unique_lock<std::mutex> guard(m_Mutex);
    const bool room = deadline.Wait(m_Changed, guard, [&] {
        return m_Quitting || beyondCapacity || m_Queue->CountMessages() < m_Capacity;
    });
    // Quitting is tested before room, so a poster woken by a quit gets B_BAD_PORT_ID even if there
    // is space. On either failure message still belongs to the caller.
    if (m_Quitting)
        return B_BAD_PORT_ID;
    if (!room)
        return deadline.IsImmediate() ? B_WOULD_BLOCK : B_TIMED_OUT;
    m_Queue->AddMessage(message.release());
    m_Changed.notify_all();
    return B_OK;
}

BMessage* LooperPort::Next() {
    std::unique_lock<std::mutex> guard(m_Mutex);
    m_Changed.wait(guard, [this] { return m_Quitting || !m_Queue->IsEmpty(); });
    // A quit wins over waiting messages, which stay in the queue.
    if (m_Quitting)
        return nullptr;
    BMessage* message = m_Queue->NextMessage();
    m_Changed.notify_all();
    return message;
}

void LooperPort::RequestQuit() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Quitting = true;
    m_Changed.notify_all();
}

bool LooperPort::IsQuitting() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Quitting;
}

status_t LooperPort::Lock(bigtime_t timeout) {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_Open)
            return B_BAD_VALUE;
        // Counted under the same mutex hold as the m_Open test, so Close either refuses this
        // thread or waits for it.
        m_LockersInFlight++;
    }
    status_t status = m_Lock.LockWithTimeout(timeout);
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_LockersInFlight--;
    if (!m_Open) {
        if (status == B_OK)
            m_Lock.Unlock();
        status = B_BAD_VALUE;
        m_Changed.notify_all();
    }
    return status;
}

bool LooperPort::IsCallersOwn() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Open && (m_ThreadId == find_thread(nullptr) || m_Lock.IsLocked());
}

bool LooperPort::IsLooperThread() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_ThreadId == find_thread(nullptr);
}

thread_id LooperPort::StartThread(std::function<void()> body) {
    std::unique_lock<std::mutex> guard(m_Mutex);
    m_HasRun = true;
    // The lambda's shared pointer keeps the port alive as long as the thread runs. The new thread
    // cannot publish its id before the wait below releases m_Mutex, by which time m_Thread is
    // assigned.
    m_Thread = std::thread([self = shared_from_this(), body = std::move(body)] {
        {
            std::lock_guard<std::mutex> started(self->m_Mutex);
            self->m_ThreadId = find_thread(nullptr);
        }
        self->m_Changed.notify_all();
        body();
    });
    m_Changed.wait(guard, [this] { return m_ThreadId >= 0; });
    return m_ThreadId;
}

void LooperPort::SetThread(thread_id thread) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_ThreadId = thread;
}

ThreadEnd LooperPort::StopThread() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Quitting = true;
        m_Changed.notify_all();
        if (!m_HasRun)
            return ThreadEnd::kNeverRan;
        if (!m_Thread.joinable())
            return ThreadEnd::kEndingAlone;
        // Moving the thread out under m_Mutex decides the race with FinishThread: whichever comes
        // first takes the thread, and the other sees m_Joining or a thread that is not joinable.
        // The join itself must run without m_Mutex, which the ending thread needs.
        thread = std::move(m_Thread);
        m_Joining = true;
    }
    // The thread needs the lock to leave its loop.
    while (m_Lock.IsLocked())
        m_Lock.Unlock();
    thread.join();
    return ThreadEnd::kJoined;
}

bool LooperPort::FinishThread() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Joining)
        return false;
    m_Thread.detach();
    return true;
}

void LooperPort::Close() {
    std::unique_lock<std::mutex> guard(m_Mutex);
    m_Open = false;
    m_Quitting = true;
    m_Changed.notify_all();
    // Threads on their way into the lock must get it to find the looper gone.
    while (m_Lock.IsLocked())
        m_Lock.Unlock();
    m_Changed.wait(guard, [this] { return m_LockersInFlight == 0; });
    // The lock's present holder may still need m_Mutex, for instance to post, so waiting for
    // m_Lock with it held could deadlock.
    guard.unlock();
    m_Lock.Lock();
}

} // namespace BPrivate
