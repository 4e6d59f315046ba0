// BHandler: an object that receives messages in a looper's thread.
#pragma once

#include <String.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // The default passes the message to the next handler; at the end of the
    // chain a message that waits for a reply gets B_MESSAGE_NOT_UNDERSTOOD,
    // and B_GET_SUPPORTED_SUITES is answered through GetSupportedSuites.
    virtual void MessageReceived(BMessage* message);

    // Scripting: the handler that is to receive a message whose current
    // specifier names property. The default claims nothing it does not know
    // and answers B_MESSAGE_NOT_UNDERSTOOD for it.
    virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                       int32 what, const char* property);
    virtual status_t GetSupportedSuites(BMessage* data);

    BLooper* Looper() const { return m_Looper; }
    const char* Name() const { return m_Name.String(); }
    void SetName(const char* name) { m_Name.SetTo(name); }
    BHandler* NextHandler() const { return m_NextHandler; }
    void SetNextHandler(BHandler* handler) { m_NextHandler = handler; }

    bool LockLooper();
    status_t LockLooperWithTimeout(bigtime_t timeout);
    void UnlockLooper();

private:
    friend class BLooper;

    BString m_Name;
    BLooper* m_Looper = nullptr;
    BHandler* m_NextHandler = nullptr;
};
