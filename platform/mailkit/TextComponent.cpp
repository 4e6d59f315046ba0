/*
 * Writes a text part to a stream as UTF-8, undoing the transfer encoding before the charset
 * conversion; a failed decoding writes nothing.
 */
#include "TextComponent.h"

#include "CharsetConversion.h"
#include "PartContent.h"
#include "StreamBytes.h"

#include <new>
#include <utility>

namespace Gullwing::Mail {

TextComponent::TextComponent(const PartSource& source) : Component(source) {}

status_t TextComponent::GetDecodedData(BPositionIO* data) {
    if (data == nullptr)
        return B_BAD_VALUE;
    std::string bytes;
    status_t status = DecodedContent(Part(), &bytes);
    if (status != B_OK)
        return status;
    // The conversion builds strings, which may run out of memory.
    try {
        return WriteBytes(data, ConvertToUtf8(std::move(bytes), DeclaredCharset(Part())));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}

} // namespace Gullwing::Mail
