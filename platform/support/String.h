// BString: an owned, growable byte string that is always NUL-terminated.
#pragma once

#include "SupportDefs.h"

#include <string>

// Lengths and offsets count bytes, not characters: a UTF-8 letter stored in two bytes adds 2 to
// Length.
class BString {
public:
    BString() = default;
    // Not explicit, so a C string can be passed where a BString is expected; null gives an empty
    // string.
    BString(const char* text);
    BString(const char* text, int32 maxLength);
    BString(const std::string& text) : m_Text(text) {}

    // The pointer belongs to this object and may go stale as soon as the text is changed or the
    // object is destroyed.
    const char* String() const { return m_Text.c_str(); }
    int32 Length() const { return int32(m_Text.size()); }
    bool IsEmpty() const { return m_Text.empty(); }
    const std::string& Std() const { return m_Text; }

    BString& SetTo(const char* text);
    BString& SetTo(const char* text, int32 maxLength);
    BString& operator=(const char* text) { return SetTo(text); }
    BString& operator+=(const char* text);
    BString& operator+=(const BString& other);
    BString& operator+=(char c);
    BString& Append(const char* text, int32 length);
    BString& Truncate(int32 newLength);
    BString& Prepend(const char* text);
    BString& ToLower();
    BString& ToUpper();

    // Gives a byte offset, or a status code: B_ERROR when text does not occur, B_BAD_VALUE for
    // null text or a negative offset.
    int32 FindFirst(const char* text, int32 fromOffset = 0) const;
    int32 FindLast(const char* text) const;
    int32 Compare(const char* text) const;
    int32 ICompare(const char* text) const;
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    // Compares the full length, so bytes after an embedded NUL count here, while the const char*
    // forms stop at the first NUL.
    bool operator==(const BString& other) const { return m_Text == other.m_Text; }
    bool operator!=(const BString& other) const { return m_Text != other.m_Text; }
    bool operator<(const BString& other) const { return m_Text < other.m_Text; }

    char operator[](int32 index) const { return m_Text[size_t(index)]; }

private:
    std::string m_Text;
};
