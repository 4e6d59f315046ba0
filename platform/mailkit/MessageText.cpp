/*
 * Reads a message, or its header alone, into a string. The bytes go into a MessageBytes first, so
 * text is untouched when reading fails.
 */
#include "MessageText.h"

#include "StreamBytes.h"

#include <new>

namespace Gullwing::Mail {

status_t ReadMessageText(BPositionIO* stream, off_t start, uint32 length, bool headerOnly,
                         std::string* text) {
    if (text == nullptr)
        return B_BAD_VALUE;
    MessageBytes bytes;
    const status_t status = headerOnly ? ReadHeaderBytes(stream, start, length, &bytes)
                                       : ReadBytes(stream, start, length, &bytes);
    if (status != B_OK)
        return status;
    // A failed allocation becomes a status, so callers handle it like a read error.
    try {
        text->assign(bytes.Data(), bytes.Size());
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

} // namespace Gullwing::Mail
