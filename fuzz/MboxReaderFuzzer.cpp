// Reads arbitrary bytes as an mbox file. The reader must never crash or
// hang, must give each message at most the limit's bytes, and must give
// offsets that rise and stay inside the input.
#include "MboxReader.h"

#include <Errors.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the limit, so that small ones are tried too.
    const size_t limit = size_t(data[0]) * 16;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (bytes.empty())
        return 0;
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(stream != nullptr);
    client::MboxReader reader(stream, limit);
    client::MboxMessage message;
    uint64_t previous = 0;
    bool first = true;
    size_t total = 0;
    status_t status;
    while ((status = reader.Next(&message)) == B_OK) {
        Check(first ? message.offset == 0 : message.offset > previous);
        Check(message.offset < bytes.size());
        Check(message.text.size() <= limit);
        Check(!message.tooLarge || message.text.empty());
        total += message.text.size();
        previous = message.offset;
        first = false;
    }
    Check(status == B_ENTRY_NOT_FOUND || status == B_BAD_DATA);
    Check(total <= bytes.size());
    Check(reader.Offset() <= bytes.size());
    fclose(stream);
    return 0;
}
