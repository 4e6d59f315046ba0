/*
 * Packs a message with its two addresses, or a delivery status, into a frame and takes the
 * payloads apart again. Encoding puts header and payload into one string, while decoding gets the
 * payload without the header. Both directions rely on the fixed sizes below, so a change to the
 * address layout must be made in AppendAddress, ReadAddress and kAddressSize together.
 */
#include "Envelope.h"

#include "LittleEndian.h"
#include "Message.h"

#include <new>

namespace BPrivate {

namespace {

constexpr size_t kAddressSize = 9;
constexpr size_t kEnvelopeSize = 2 * kAddressSize;
constexpr size_t kDeliverySize = 12;

void AppendAddress(std::string* bytes, const Address& address) {
    bytes->push_back(char(address.kind));
    // Both branches write 8 bytes after the kind, which keeps the message at a fixed offset; kNone
    // takes the second one with its unused tokens.
    if (address.kind == Address::kWaiter) {
        AppendUint(bytes, address.waiter, 8);
    } else {
        AppendUint(bytes, uint32(address.looper), 4);
        AppendUint(bytes, uint32(address.handler), 4);
    }
}

bool ReadAddress(const char* bytes, Address* address) {
    const uint8 kind = uint8(bytes[0]);
    if (kind > Address::kWaiter)
        return false;
    address->kind = Address::Kind(kind);
    if (kind == Address::kWaiter) {
        address->waiter = ReadUint(bytes + 1, 8);
    } else {
        // Going through uint32 brings negative tokens back: -1 travels as four 0xFF bytes.
        address->looper = int32(uint32(ReadUint(bytes + 1, 4)));
        address->handler = int32(uint32(ReadUint(bytes + 5, 4)));
    }
    return true;
}

} // namespace

// The frame is built in place: a message may carry hundreds of megabytes,
// and a second copy of them would double what a send costs.
status_t EncodeMessageFrame(const Envelope& envelope, const BMessage& message, std::string* frame) {
    const ssize_t flatSize = message.FlattenedSize();
    // A negative size is an error code and is passed on as the status.
    if (flatSize < 0)
        return status_t(flatSize);
    try {
        const size_t payloadSize = kEnvelopeSize + size_t(flatSize);
        status_t status = MakeFrameHeader(kMessageFrame, payloadSize, frame);
        if (status != B_OK)
            return status;
        // Reserving the full size first spares the later appends and the resize a reallocation. A
        // flattened size of 100 makes a payload of 118 bytes, with the message 18 bytes into it.
        frame->reserve(kFrameHeaderSize + payloadSize);
        AppendAddress(frame, envelope.destination);
        AppendAddress(frame, envelope.replyTo);
        frame->resize(kFrameHeaderSize + payloadSize);
        status = message.Flatten(frame->data() + kFrameHeaderSize + kEnvelopeSize, flatSize);
        if (status != B_OK)
            frame->clear();
        return status;
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}

status_t DecodeMessageFrame(const std::string& payload, Envelope* envelope, BMessage* message) {
    // The size is tested first because ReadAddress reads its 9 bytes unchecked.
    if (payload.size() < kEnvelopeSize || !ReadAddress(payload.data(), &envelope->destination) ||
        !ReadAddress(payload.data() + kAddressSize, &envelope->replyTo) ||
        envelope->destination.kind == Address::kNone)
        return B_BAD_DATA;
    return message->Unflatten(payload.data() + kEnvelopeSize, payload.size() - kEnvelopeSize);
}

std::string EncodeDeliveryFrame(uint64 waiter, status_t status) {
    std::string frame;
    MakeFrameHeader(kDeliveryFrame, kDeliverySize, &frame);
    AppendUint(&frame, waiter, 8);
    AppendUint(&frame, uint32(status), 4);
    return frame;
}

status_t DecodeDeliveryFrame(const std::string& payload, uint64* waiter, status_t* status) {
    // Nothing of variable length follows here, so the size must match exactly: 8 bytes of id and 4
    // of status.
    if (payload.size() != kDeliverySize)
        return B_BAD_DATA;
    *waiter = ReadUint(payload.data(), 8);
    *status = status_t(uint32(ReadUint(payload.data() + 8, 4)));
    return B_OK;
}

} // namespace BPrivate
