/*
 * Edits, searches and compares a byte string held in a std::string. Null text counts as empty when
 * setting, appending, prepending or comparing, but the searches reject it with B_BAD_VALUE. The
 * editing methods return the string itself so that calls can be chained.
 */
#include "String.h"

#include "AsciiText.h"

#include <cstring>
#include <strings.h>

namespace {

// Counts the bytes before the NUL, looking at no more than maxLength of them, so text need not be
// terminated within that limit. "hello" with a limit of 3 gives 3, and "hi" with a limit of 10
// gives 2.
size_t BoundedLength(const char* text, int32 maxLength) {
    if (text == nullptr || maxLength <= 0)
        return 0;
    const void* end = memchr(text, '\0', size_t(maxLength));
    return end != nullptr ? size_t(static_cast<const char*>(end) - text) : size_t(maxLength);
}

} // namespace

BString::BString(const char* text) {
    SetTo(text);
}

BString::BString(const char* text, int32 maxLength) {
    SetTo(text, maxLength);
}

BString& BString::SetTo(const char* text) {
    m_Text.assign(text != nullptr ? text : "");
    return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength) {
    m_Text.assign(text != nullptr ? text : "", BoundedLength(text, maxLength));
    return *this;
}

BString& BString::operator+=(const char* text) {
    if (text != nullptr)
        m_Text.append(text);
    return *this;
}

BString& BString::operator+=(const BString& other) {
    m_Text.append(other.m_Text);
    return *this;
}

BString& BString::operator+=(char c) {
    m_Text.push_back(c);
    return *this;
}

BString& BString::Append(const char* text, int32 length) {
    m_Text.append(text != nullptr ? text : "", BoundedLength(text, length));
    return *this;
}

BString& BString::Truncate(int32 newLength) {
    // This can only shorten: a negative length, or one not below the current length, leaves the
    // text as it is.
    if (newLength >= 0 && size_t(newLength) < m_Text.size())
        m_Text.resize(size_t(newLength));
    return *this;
}

BString& BString::Prepend(const char* text) {
    if (text != nullptr)
        m_Text.insert(0, text);
    return *this;
}

BString& BString::ToLower() {
    for (char& c : m_Text)
        c = BPrivate::AsciiToLower(c);
    return *this;
}

BString& BString::ToUpper() {
    for (char& c : m_Text) {
        // Only a to z change; other bytes, such as those of multi-byte UTF-8 characters, are kept.
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return *this;
}

int32 BString::FindFirst(const char* text, int32 fromOffset) const {
    if (text == nullptr || fromOffset < 0)
        return B_BAD_VALUE;
    // An offset past the end finds nothing and gives B_ERROR.
    size_t found = m_Text.find(text, size_t(fromOffset));
    return found == std::string::npos ? B_ERROR : int32(found);
}

int32 BString::FindLast(const char* text) const {
    if (text == nullptr)
        return B_BAD_VALUE;
    size_t found = m_Text.rfind(text);
    return found == std::string::npos ? B_ERROR : int32(found);
}

int32 BString::Compare(const char* text) const {
    return strcmp(m_Text.c_str(), text != nullptr ? text : "");
}

int32 BString::ICompare(const char* text) const {
    // strcasecmp folds case by the current locale, unlike ToUpper, which changes ASCII letters
    // only.
    return strcasecmp(m_Text.c_str(), text != nullptr ? text : "");
}
