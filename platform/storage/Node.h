// BNode: an open file system node and its attributes. The attribute NAME of
// type T is stored as the extended attribute "user.NAME", whose value is the
// four bytes of T in big-endian order followed by the data.
#pragma once

#include "StorageDefs.h"

#include <String.h>

struct entry_ref;
class BEntry;
class BDirectory;
class BPath;

struct attr_info {
    type_code type;
    off_t size;
};

class BNode {
public:
    BNode();
    explicit BNode(const char* path);
    explicit BNode(const entry_ref* ref);
    explicit BNode(const BEntry* entry);
    BNode(const BDirectory* directory, const char* path);
    virtual ~BNode();
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;

    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();
    status_t InitCheck() const { return m_Status; }

    // ReadAttr gives the number of data bytes read from offset on (at most
    // size), or a negative status: B_ENTRY_NOT_FOUND when the attribute is
    // missing. As on the original platform, the type is not checked on
    // reading; GetAttrInfo tells it.
    ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer, size_t size);
    // WriteAttr writes data at offset, keeping the data before it (zeros fill
    // a gap) and dropping any after it, and sets the type; returns the number
    // of bytes written or a negative status.
    ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                      size_t size);
    status_t RemoveAttr(const char* name);
    status_t GetAttrInfo(const char* name, attr_info* info);
    status_t ReadAttrString(const char* name, BString* result);
    status_t WriteAttrString(const char* name, const BString* data);

    // Iterates over the attribute names (without the "user." prefix) in the
    // order the file system gives them. GetNextAttrName gives
    // B_ENTRY_NOT_FOUND after the last.
    status_t GetNextAttrName(char* buffer); // buffer of B_ATTR_NAME_LENGTH bytes
    status_t RewindAttrs();

    // The descriptor, for subclasses and for the platform layer itself.
    int Descriptor() const { return m_Fd; }
    const char* PathName() const { return m_Path.String(); }

    // Raw access to an extended attribute by its full name (namespace
    // included), for the platform layer itself: the whole value as stored.
    status_t ReadExtendedAttribute(const char* fullName, std::string* value) const;
    status_t WriteExtendedAttribute(const char* fullName, const void* data, size_t size);
    status_t RemoveExtendedAttribute(const char* fullName);

protected:
    // Opens path with the given open(2) flags; used by BFile and BDirectory.
    status_t OpenNode(const char* path, int openFlags);
    // Closes the node and records status as the reason; returns status.
    status_t InitFailed(status_t status);

private:
    status_t SetTo(const BPath& path);

    int m_Fd = -1;
    bool m_PathOnly = false; // opened with O_PATH: no read permission
    BString m_Path;
    status_t m_Status = B_NO_INIT;
    std::string m_AttrNames; // names from the last listing, NUL-separated
    size_t m_AttrCursor = 0;
    bool m_AttrsListed = false;
};
