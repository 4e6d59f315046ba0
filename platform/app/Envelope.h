// The frames that carry messages between applications.
//
// A message frame (kMessageFrame) holds two addresses of 9 bytes each, the
// destination in the receiving process and the reply address in the sending
// one, then the message in its flattened form. An address is a kind byte and
// 8 bytes: for a handler the looper token and the handler token, int32 each
// (looper 0 is the application, handler kPreferredHandler a looper's
// preferred handler); for a waiting sender its id, uint64. A reply address of
// a waiting sender also asks for a delivery frame (kDeliveryFrame): its id,
// uint64, and the status of the delivery, int32. Integers are little-endian.
#pragma once

#include "FrameReader.h"

#include <SupportDefs.h>

#include <string>

class BMessage;

namespace BPrivate {

// The looper token that names the receiving process's application.
constexpr int32 kApplicationLooper = 0;

struct Address {
    enum Kind : uint8 {
        kNone = 0,    // no reply wanted
        kHandler = 1, // a handler in a looper
        kWaiter = 2,  // a sender that waits for its reply
    };

    Kind kind = kNone;
    int32 looper = 0;
    int32 handler = 0;
    uint64 waiter = 0;

    static Address Handler(int32 looper, int32 handler) { return {kHandler, looper, handler, 0}; }
    static Address Waiter(uint64 waiter) { return {kWaiter, 0, 0, waiter}; }
};

struct Envelope {
    Address destination; // never kNone
    Address replyTo;
};

// The whole frame, header included.
status_t EncodeMessageFrame(const Envelope& envelope, const BMessage& message, std::string* frame);
// B_BAD_DATA (or the status of unflattening) for a payload that breaks the
// format.
status_t DecodeMessageFrame(const std::string& payload, Envelope* envelope, BMessage* message);

std::string EncodeDeliveryFrame(uint64 waiter, status_t status);
status_t DecodeDeliveryFrame(const std::string& payload, uint64* waiter, status_t* status);

} // namespace BPrivate
