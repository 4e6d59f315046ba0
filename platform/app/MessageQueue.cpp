/*
 * Holds messages in arrival order behind one mutex, taken for each access to the deque. Adding a
 * message hands its ownership to the queue and wakes one waiting thread; taking it out, from the
 * front or by pointer, hands ownership back. The FindMessage calls return pointers the queue still
 * owns, so another thread may take or delete such a message once the lock is released.
 */
#include "MessageQueue.h"

#include "Message.h"

#include <algorithm>
#include <chrono>

BMessageQueue::~BMessageQueue() {
    // Deleting a message may answer it (a reply owed is sent as B_NO_REPLY),
    // so the messages go after the queue has let go of them.
    std::deque<BMessage*> messages;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        messages.swap(m_Messages);
    }
    for (BMessage* message : messages)
        delete message;
}

void BMessageQueue::AddMessage(BMessage* message) {
    if (message == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Messages.push_back(message);
    }
    // Notified after the lock is released, so that the woken thread does not at once block on the
    // mutex.
    m_Arrived.notify_one();
}

bool BMessageQueue::RemoveMessage(BMessage* message) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = std::find(m_Messages.begin(), m_Messages.end(), message);
    if (found == m_Messages.end())
        return false;
    m_Messages.erase(found);
    return true;
}

BMessage* BMessageQueue::NextMessage() {
    return WaitForMessage(0);
}

BMessage* BMessageQueue::WaitForMessage(bigtime_t timeout) {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> guard(m_Mutex);
    auto arrived = [this] { return !m_Messages.empty(); };
    const Clock::time_point now = Clock::now();
    // Microseconds left until the end of the clock's range; now + timeout would overflow beyond
    // that.
    const auto limit =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::time_point::max() - now);
    // A time-out too long to be a point in time is as good as none.
    if (timeout == B_INFINITE_TIMEOUT || timeout >= limit.count())
        m_Arrived.wait(guard, arrived);
    else if (!m_Arrived.wait_until(
                 guard, now + std::chrono::microseconds(std::max<bigtime_t>(timeout, 0)), arrived))
        return nullptr;
    // Both waits end here only with the predicate true and the lock held, so a spurious wake-up
    // cannot reach an empty deque.
    BMessage* message = m_Messages.front();
    m_Messages.pop_front();
    return message;
}

BMessage* BMessageQueue::FindMessage(int32 index) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (index < 0 || size_t(index) >= m_Messages.size())
        return nullptr;
    return m_Messages[size_t(index)];
}

BMessage* BMessageQueue::FindMessage(uint32 what, int32 index) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (BMessage* message : m_Messages) {
        // The index counts down only on a matching what: with codes A, B, A, index 1 passes the
        // first A and returns the third message.
        if (message->what == what && index-- == 0)
            return message;
    }
    return nullptr;
}

int32 BMessageQueue::CountMessages() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return int32(m_Messages.size());
}

bool BMessageQueue::IsEmpty() const {
    return CountMessages() == 0;
}
