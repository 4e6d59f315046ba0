/*
 * Reads the declared type, the charset and the decoded bytes out of one GMime object. The two
 * header readers first step from a message to its body object, so both give the same answer for a
 * message as for its body. The content reader takes leaf parts alone and does not step down.
 */
#include "PartContent.h"

#include <new>
#include <strings.h>

namespace Gullwing::Mail {

namespace {

// The object whose header holds the Content- fields: a message keeps them
// with its body.
GMimeObject* ContentObject(GMimeObject* object) {
    if (GMIME_IS_MESSAGE(object))
        return g_mime_message_get_mime_part(GMIME_MESSAGE(object));
    return object;
}

// True when the field value starts with type, as a whole token pair.
bool ValueNamesType(const char* value, const std::string& type) {
    while (*value == ' ' || *value == '\t')
        value++;
    if (strncasecmp(value, type.c_str(), type.size()) != 0)
        return false;
    // The byte after the match must end the token, or "text/plainx" would pass for "text/plain".
    // The prefix matched, so this index reaches the terminating zero at the furthest.
    char next = value[type.size()];
    return next == '\0' || next == ';' || next == ' ' || next == '\t' || next == '(';
}

} // namespace

std::string DeclaredType(GMimeObject* object) {
    object = ContentObject(object);
    const char* value =
        object != nullptr ? g_mime_object_get_header(object, "Content-Type") : nullptr;
    if (value == nullptr)
        return {};
    GMimeContentType* contentType = g_mime_object_get_content_type(object);
    const char* super = g_mime_content_type_get_media_type(contentType);
    const char* sub = g_mime_content_type_get_media_subtype(contentType);
    if (super == nullptr || sub == nullptr)
        return {};
    // For a field it cannot read, GMime assumes a type of its own.
    std::string type = std::string(super) + "/" + sub;
    return ValueNamesType(value, type) ? type : std::string();
}

const char* DeclaredCharset(GMimeObject* object) {
    object = ContentObject(object);
    return object != nullptr ? g_mime_object_get_content_type_parameter(object, "charset")
                             : nullptr;
}

status_t DecodedContent(GMimeObject* object, std::string* bytes) {
    if (!GMIME_IS_PART(object))
        return B_NO_INIT;
    bytes->clear();
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object));
    if (content == nullptr)
        return B_OK;
    GMimeStream* decoded = g_mime_stream_mem_new();
    ssize_t written = g_mime_data_wrapper_write_to_stream(content, decoded);
    // The array belongs to the stream, so its bytes are copied out before the stream is released
    // below.
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded));
    // A failed write still hands over what was decoded before it, together with B_IO_ERROR.
    status_t status = written < 0 ? B_IO_ERROR : B_OK;
    try {
        bytes->assign(reinterpret_cast<const char*>(array->data), array->len);
    } catch (const std::bad_alloc&) {
        // Caught here, not by the caller, so that the stream is still released.
        status = B_NO_MEMORY;
    }
    g_object_unref(decoded);
    return status;
}

} // namespace Gullwing::Mail
