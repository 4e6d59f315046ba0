/*
 * Copies the header fields of a GMime object into a list and an index, once, in the constructor.
 * The headers are gathered and put in message order, then each name and value is turned into UTF-8
 * and stored, with its list position filed under the lower-cased name. Lookups read these copies
 * alone, and the pointers they return stay valid as long as the HeaderFields object.
 */
#include "HeaderFields.h"

#include "CharsetConversion.h"

#include <AsciiText.h>

#include <algorithm>

namespace Gullwing::Mail {

namespace {

void CollectHeaders(GMimeObject* object, std::vector<GMimeHeader*>* headers) {
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    int count = g_mime_header_list_get_count(list);
    for (int i = 0; i < count; i++)
        headers->push_back(g_mime_header_list_get_header_at(list, i));
}

std::vector<GMimeHeader*> HeadersInOrder(GMimeObject* object) {
    std::vector<GMimeHeader*> headers;
    CollectHeaders(object, &headers);
    if (GMIME_IS_MESSAGE(object)) {
        if (GMimeObject* body = g_mime_message_get_mime_part(GMIME_MESSAGE(object)))
            CollectHeaders(body, &headers);
        // With Subject at offset 0 and To at 60 in the message and Content-Type at 30 in its body,
        // the list starts as Subject, To, Content-Type and becomes Subject, Content-Type, To.
        std::stable_sort(headers.begin(), headers.end(), [](GMimeHeader* a, GMimeHeader* b) {
            return g_mime_header_get_offset(a) < g_mime_header_get_offset(b);
        });
    }
    return headers;
}

// GMime passes on names as they stand and may leave stray bytes in values;
// both are made UTF-8 here, keeping every byte.
std::string Utf8Text(const char* text) {
    return text != nullptr ? ConvertToUtf8(text, nullptr) : std::string();
}

} // namespace

HeaderFields::HeaderFields(GMimeObject* object) {
    if (object == nullptr)
        return;
    for (GMimeHeader* header : HeadersInOrder(object)) {
        m_Fields.push_back(
            {Utf8Text(g_mime_header_get_name(header)), Utf8Text(g_mime_header_get_value(header))});
        // With Received at positions 0 and 2, "received" maps to {0, 2}, so Value("RECEIVED", 1)
        // gives field 2.
        m_ByName[BPrivate::AsciiLowerCase(m_Fields.back().name)].push_back(m_Fields.size() - 1);
    }
}

const char* HeaderFields::NameAt(int32 index) const {
    if (index < 0 || size_t(index) >= m_Fields.size())
        return nullptr;
    return m_Fields[size_t(index)].name.c_str();
}

const char* HeaderFields::Value(const char* name, int32 index) const {
    if (name == nullptr || index < 0)
        return nullptr;
    auto found = m_ByName.find(BPrivate::AsciiLowerCase(name));
    if (found == m_ByName.end() || size_t(index) >= found->second.size())
        return nullptr;
    return m_Fields[found->second[size_t(index)]].value.c_str();
}

} // namespace Gullwing::Mail
