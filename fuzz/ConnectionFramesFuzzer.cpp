// Reads arbitrary bytes as the stream of a connection between applications,
// in pieces of changing size, and decodes every frame that comes out. The
// frames must come out the same whatever the pieces, and a decoded message
// frame must encode back to a frame that decodes to the same addresses.
#include <Envelope.h>
#include <FrameReader.h>
#include <Message.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

std::vector<BPrivate::Frame> ReadFrames(const uint8_t* data, size_t size, size_t firstPiece) {
    BPrivate::FrameReader reader;
    size_t piece = firstPiece;
    for (size_t offset = 0; offset < size; offset += piece, piece = piece * 7 % 61 + 1) {
        const size_t count = std::min(piece, size - offset);
        if (reader.Feed(reinterpret_cast<const char*>(data) + offset, count) != B_OK)
            break;
    }
    std::vector<BPrivate::Frame> frames;
    BPrivate::Frame frame;
    while (reader.Next(&frame))
        frames.push_back(std::move(frame));
    return frames;
}

void CheckMessageFrame(const BPrivate::Frame& frame) {
    BPrivate::Envelope envelope;
    BMessage message;
    if (BPrivate::DecodeMessageFrame(frame.payload, &envelope, &message) != B_OK)
        return;
    std::string again;
    Check(BPrivate::EncodeMessageFrame(envelope, message, &again) == B_OK);
    BPrivate::Envelope decoded;
    BMessage copy;
    Check(BPrivate::DecodeMessageFrame(again.substr(BPrivate::kFrameHeaderSize), &decoded, &copy) ==
          B_OK);
    Check(decoded.destination.kind == envelope.destination.kind);
    Check(decoded.replyTo.kind == envelope.replyTo.kind);
    Check(decoded.replyTo.waiter == envelope.replyTo.waiter);
    Check(copy.what == message.what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<BPrivate::Frame> whole = ReadFrames(data, size, size + 1);
    const std::vector<BPrivate::Frame> pieces = ReadFrames(data, size, 1);
    Check(whole.size() == pieces.size());
    for (size_t i = 0; i < whole.size(); i++) {
        Check(whole[i].kind == pieces[i].kind && whole[i].payload == pieces[i].payload);
        if (whole[i].kind == BPrivate::kMessageFrame) {
            CheckMessageFrame(whole[i]);
        } else {
            uint64 waiter = 0;
            status_t status = B_OK;
            BPrivate::DecodeDeliveryFrame(whole[i].payload, &waiter, &status);
        }
    }
    return 0;
}
