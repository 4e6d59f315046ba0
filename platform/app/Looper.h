// BLooper: a thread with a message queue that hands each message to its
// handlers. The looper holds its own lock while it handles a message.
#pragma once

#include "AppDefs.h"
#include "Handler.h"

#include <Locker.h>

#include <vector>

class BMessage;
class BMessageQueue;

namespace BPrivate {
class LooperAccess;
}

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
                     int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
    ~BLooper() override;

    // Starts the looper's thread; the looper must be locked by the caller
    // (a new looper is) and is unlocked by Run. Returns the thread's id.
    virtual thread_id Run();
    // Called with the looper locked. In the looper's own thread it ends the
    // loop after the current message; from another thread it waits for the
    // loop to end. Either way the looper deletes itself.
    virtual void Quit();
    virtual bool QuitRequested();

    // Queues a message; B_WOULD_BLOCK when the queue holds portCapacity
    // messages already. The looper copies the message.
    status_t PostMessage(uint32 command);
    status_t PostMessage(BMessage* message);
    status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
    status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

    // B_QUIT_REQUESTED asks QuitRequested and quits when it agrees; every
    // other message goes to the handler's MessageReceived.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    // Called in the looper's thread after each message, once the looper has
    // let go of its lock (the default does nothing).
    virtual void MessageDone();
    void MessageReceived(BMessage* message) override;
    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                               const char* property) override;
    status_t GetSupportedSuites(BMessage* data) override;

    BMessage* CurrentMessage() const { return m_CurrentMessage; }
    BMessage* DetachCurrentMessage();
    BMessageQueue* MessageQueue() const { return m_Queue; }

    bool Lock();
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();
    bool IsLocked() const; // by the calling thread
    thread_id Thread() const { return m_Thread; }

    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    int32 CountHandlers() const { return int32(m_Handlers.size()); }
    BHandler* HandlerAt(int32 index) const;
    BHandler* PreferredHandler() const { return m_PreferredHandler; }
    void SetPreferredHandler(BHandler* handler) { m_PreferredHandler = handler; }

protected:
    // The message loop; BApplication runs it in the thread of main.
    void Loop();
    bool IsQuitting() const { return m_Quitting; }

private:
    friend class BPrivate::LooperAccess;

    BLocker m_Lock;
    BMessageQueue* m_Queue;
    BMessage* m_CurrentMessage = nullptr;
    std::vector<BHandler*> m_Handlers;
    BHandler* m_PreferredHandler = nullptr;
    thread_id m_Thread = -1;
    int32 m_Priority;
    int32 m_PortCapacity;
    int32 m_Token; // identifies the looper to messengers, which may outlive it
    bool m_Quitting = false;
};
