// The rest of the messaging code's access to the private parts of BLooper.
#pragma once

#include "Looper.h"

#include <memory>

namespace BPrivate {

class LooperPort;

class LooperAccess {
public:
    static int32 Token(const BLooper* looper) { return looper->m_Token; }

    // Ends the looper's loop after the current message, or at once when it
    // waits for one.
    static void EndLoop(BLooper* looper);

    // Hands one message to its handler, with the looper locked by the calling
    // thread, and deletes it afterwards unless it was detached.
    static void HandleMessage(BLooper* looper, BMessage* message);

    // The body of a looper's own thread.
    static void RunThread(BLooper* looper, const std::shared_ptr<LooperPort>& port);

private:
    static BHandler* AddressedHandler(BLooper* looper, const BMessage& message);
    static BHandler* ResolveSpecifiers(BLooper* looper, BMessage* message, BHandler* handler);
    static void Forward(BLooper* looper, BHandler* handler);
};

} // namespace BPrivate
