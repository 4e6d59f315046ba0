// BMessageQueue: the thread-safe first-in first-out queue of a looper.
#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <deque>
#include <mutex>

class BMessage;

class BMessageQueue {
public:
    BMessageQueue() = default;
    ~BMessageQueue(); // deletes the messages still queued
    BMessageQueue(const BMessageQueue&) = delete;
    BMessageQueue& operator=(const BMessageQueue&) = delete;

    void AddMessage(BMessage* message);    // takes ownership
    bool RemoveMessage(BMessage* message); // gives ownership back
    BMessage* NextMessage();               // null when empty; caller owns the result
    // Waits up to timeout for a message; null when none came.
    BMessage* WaitForMessage(bigtime_t timeout);
    BMessage* FindMessage(int32 index) const;
    BMessage* FindMessage(uint32 what, int32 index = 0) const;
    int32 CountMessages() const;
    bool IsEmpty() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<BMessage*> m_Messages;
};
