// BHandler: an object that receives messages in a looper's thread.
#pragma once

#include <Archivable.h>
#include <String.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;

class BHandler : public BArchivable {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // The default answers B_GET_SUPPORTED_SUITES through GetSupportedSuites,
    // and GET of the handler's own "Suites" and "InternalName" (its name);
    // it passes anything else to the next handler. At the end of the chain a
    // message that waits for a reply gets B_MESSAGE_NOT_UNDERSTOOD, a
    // scripting message with the int32 "error" and the string "message".
    virtual void MessageReceived(BMessage* message);

    // Scripting: the handler that is to receive a message whose current
    // specifier names property. The default claims the handler's own
    // properties and answers B_MESSAGE_NOT_UNDERSTOOD for any other.
    virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                       int32 what, const char* property);
    // Adds "suite/vnd.Be-handler" with its description; subclasses add their
    // own suites first, then call their base class.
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
