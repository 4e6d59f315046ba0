/*
 * Checks, stores and compares MIME type strings. SetTo lets a string in after IsValid accepts it,
 * and Type gives NULL in any other state, so the comparisons treat unset and rejected types alike.
 * GetSupertype and Contains build on these two.
 */
#include "MimeType.h"

#include <cstring>
#include <strings.h>

namespace {

// RFC 2045: any printable ASCII character except space and the tspecials.
bool IsTokenCharacter(char c) {
    // The first test also keeps the terminating NUL from strchr, which would find it at the end of
    // the list. Bytes above 0x7f fail one of the two range tests whether char is signed or not.
    return c > ' ' && c < 0x7f && strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

// Length of the run of token characters that starts at text.
size_t TokenLength(const char* text) {
    size_t length = 0;
    // NUL is no token character, so the loop stops at the end of the string.
    while (IsTokenCharacter(text[length]))
        length++;
    return length;
}

bool SameText(const char* a, const char* b) {
    // Two null strings are equal; a null and a real string are not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcasecmp(a, b) == 0;
}

} // namespace

BMimeType::BMimeType() = default;

BMimeType::BMimeType(const char* type) {
    SetTo(type);
}

status_t BMimeType::SetTo(const char* type) {
    if (!IsValid(type)) {
        m_Type.clear();
        m_Status = B_BAD_VALUE;
        return m_Status;
    }
    m_Type = type;
    m_Status = B_OK;
    return m_Status;
}

void BMimeType::Unset() {
    m_Type.clear();
    m_Status = B_NO_INIT;
}

const char* BMimeType::Type() const {
    return m_Status == B_OK ? m_Type.c_str() : nullptr;
}

bool BMimeType::IsValid(const char* type) {
    if (type == nullptr)
        return false;
    size_t super = TokenLength(type);
    if (super == 0)
        return false;
    size_t length = super;
    if (type[length] == '/') {
        size_t sub = TokenLength(type + length + 1);
        if (sub == 0)
            return false;
        length += 1 + sub;
    }
    // For "text/plain" the lengths 4 and 5 plus the slash give 10, the end of the string. "a/b/c"
    // stops at its second slash and is refused.
    return type[length] == '\0' && length < size_t(B_MIME_TYPE_LENGTH);
}

bool BMimeType::IsValid() const {
    return m_Status == B_OK;
}

bool BMimeType::IsSupertypeOnly() const {
    return m_Status == B_OK && m_Type.find('/') == std::string::npos;
}

status_t BMimeType::GetSupertype(BMimeType* supertype) const {
    if (m_Status != B_OK)
        return B_NO_INIT;
    size_t slash = m_Type.find('/');
    if (supertype == nullptr || slash == std::string::npos)
        return B_BAD_VALUE;
    // substr makes a copy, so supertype may be this object itself.
    return supertype->SetTo(m_Type.substr(0, slash).c_str());
}

bool BMimeType::Contains(const BMimeType* type) const {
    if (type == nullptr || m_Status != B_OK || type->m_Status != B_OK)
        return false;
    if (*this == *type)
        return true;
    if (!IsSupertypeOnly())
        return false;
    BMimeType super;
    // "text" contains "text/plain", but not the other way round, as a type with a subtype has
    // already returned above.
    return type->GetSupertype(&super) == B_OK && *this == super;
}

bool BMimeType::operator==(const BMimeType& other) const {
    return SameText(Type(), other.Type());
}

bool BMimeType::operator==(const char* type) const {
    return SameText(Type(), type);
}
