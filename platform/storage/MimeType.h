// BMimeType: a MIME type string such as "text/plain", or a supertype alone
// such as "text". The type keeps the case it was given; comparisons ignore
// case, as MIME types do.
#pragma once

#include "StorageDefs.h"

#include <string>

class BMimeType {
public:
    BMimeType();
    explicit BMimeType(const char* type);

    // B_OK for a valid type, B_BAD_VALUE (and unset) for anything else.
    status_t SetTo(const char* type);
    void Unset();
    // B_OK when set, B_NO_INIT when never set, B_BAD_VALUE after a bad type.
    status_t InitCheck() const { return m_Status; }

    // The type string, or NULL when not set.
    const char* Type() const;

    // A supertype token, optionally followed by "/" and a subtype token,
    // of RFC 2045 token characters and at most B_MIME_TYPE_LENGTH - 1 bytes.
    static bool IsValid(const char* type);
    bool IsValid() const;
    bool IsSupertypeOnly() const;

    // The supertype of a "supertype/subtype" type; B_BAD_VALUE for a
    // supertype alone or a NULL argument, B_NO_INIT when not set.
    status_t GetSupertype(BMimeType* supertype) const;

    // True for the same type, and for a supertype and any of its subtypes.
    bool Contains(const BMimeType* type) const;

    // Same type, without regard to case; two unset types are equal.
    bool operator==(const BMimeType& other) const;
    bool operator==(const char* type) const;

private:
    std::string m_Type;
    status_t m_Status = B_NO_INIT;
};
