// BMimeType: a MIME type string such as "text/plain", or a supertype alone
// such as "text". The type keeps the case it was given; comparisons ignore
// case, as MIME types do.
//
// The MIME database operations below (library chaffwick_mime) keep what the
// system knows of each type: its descriptions, sniffer rule, preferred
// application and attribute descriptions. See MimeDatabase.h for where and
// how.
#pragma once

#include "StorageDefs.h"

#include <string>

class BMessage;
class BString;

// What an application is preferred for.
enum app_verb : int32 {
    B_OPEN = 0,
};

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

    // The MIME database. A type that is not installed has nothing to get;
    // setting anything on it installs it first. Setting NULL removes the
    // entry. Descriptions and signatures are shorter than
    // B_MIME_TYPE_LENGTH bytes, and the buffers that receive them hold
    // B_MIME_TYPE_LENGTH bytes. A missing entry gives B_ENTRY_NOT_FOUND.
    bool IsInstalled() const;
    // B_FILE_EXISTS when the type is installed already.
    status_t Install();
    status_t Delete();

    status_t GetShortDescription(char* description) const;
    status_t SetShortDescription(const char* description);
    status_t GetLongDescription(char* description) const;
    status_t SetLongDescription(const char* description);

    // The rule is checked first: B_BAD_MIME_SNIFFER_RULE for a bad one.
    status_t GetSnifferRule(BString* rule) const;
    status_t SetSnifferRule(const char* rule);
    // B_OK for a rule of the syntax in SnifferRule.h; otherwise
    // B_BAD_MIME_SNIFFER_RULE, with the reason in parseError when given.
    static status_t CheckSnifferRule(const char* rule, BString* parseError);

    // B_OPEN is the one verb.
    status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
    status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

    // Of an application's signature type: the file types the application
    // opens, as the strings of the field "types". SetSupportedTypes takes
    // valid types only (B_BAD_VALUE otherwise) and replaces the list; NULL
    // removes it.
    status_t GetSupportedTypes(BMessage* types) const;
    status_t SetSupportedTypes(const BMessage* types);

    // The attribute descriptions: parallel fields "attr:name",
    // "attr:public_name", "attr:type", "attr:viewable", "attr:editable",
    // "attr:width", "attr:alignment", "attr:extra", one item per attribute.
    // A type without any gives an empty message.
    status_t GetAttrInfo(BMessage* info) const;
    status_t SetAttrInfo(const BMessage* info);

private:
    std::string m_Type;
    status_t m_Status = B_NO_INIT;
};
