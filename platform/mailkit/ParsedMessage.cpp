#include "ParsedMessage.h"

#include "GMimeLibrary.h"
#include "PartTree.h"
#include "StreamBytes.h"

#include <new>

namespace Gullwing::Mail {

namespace {

// Header bytes that are not UTF-8 are read in the first of these sets that
// takes them; ISO-8859-1 takes any byte, so no header text is lost.
const char* kHeaderCharsets[] = {"UTF-8", "windows-1252", "iso-8859-1", nullptr};

int CountHeaderFields(GMimeObject* object) {
    return object != nullptr ? g_mime_header_list_get_count(g_mime_object_get_header_list(object))
                             : 0;
}

// GMime takes input that starts with an empty line as a message with a body
// alone; without a single header field it is no message.
bool HasHeader(GMimeMessage* message) {
    return CountHeaderFields(GMIME_OBJECT(message)) > 0 ||
           CountHeaderFields(g_mime_message_get_mime_part(message)) > 0;
}

} // namespace

ParsedMessage::ParsedMessage() {
    InitializeGMime();
    m_Options = g_mime_parser_options_new();
    g_mime_parser_options_set_fallback_charsets(m_Options, kHeaderCharsets);
    g_mime_parser_options_set_warning_callback(m_Options, &ParsedMessage::NoteWarning, this);
}

ParsedMessage::~ParsedMessage() {
    if (m_Root != nullptr)
        g_object_unref(m_Root);
    g_mime_parser_options_free(m_Options);
}

void ParsedMessage::NoteWarning(gint64, GMimeParserWarning warning, const gchar*, gpointer self) {
    if (warning == GMIME_CRIT_NESTING_OVERFLOW)
        static_cast<ParsedMessage*>(self)->m_NestingOverflow = true;
}

status_t ParsedMessage::Parse(MessageBytes* bytes, std::shared_ptr<const ParsedMessage>* parsed) {
    std::shared_ptr<ParsedMessage> message;
    try {
        message.reset(new ParsedMessage);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    // The stream owns the bytes; the parts of the message refer to them.
    GMimeStream* stream = g_mime_stream_mem_new_with_byte_array(bytes->TakeArray());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    g_mime_parser_set_format(parser, GMIME_FORMAT_MESSAGE);
    message->m_Root = g_mime_parser_construct_message(parser, message->m_Options);
    g_object_unref(parser);
    // GMime stops at a nesting depth of its own, far deeper than ours.
    if (message->m_Root == nullptr || !HasHeader(message->m_Root) || message->m_NestingOverflow ||
        !IsWithinNestingLimit(message->Root()))
        return B_BAD_DATA;
    *parsed = std::move(message);
    return B_OK;
}

} // namespace Gullwing::Mail
