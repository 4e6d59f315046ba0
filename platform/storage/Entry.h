// entry_ref names a file system entry by its absolute path; BEntry is an
// entry that may or may not exist.
#pragma once

#include "StorageDefs.h"

#include <String.h>

struct entry_ref {
    entry_ref() = default;
    explicit entry_ref(const char* absolutePath);

    // The absolute path; empty for an unset reference.
    const char* Path() const { return path.String(); }
    // The leaf name (the part after the last slash).
    const char* Name() const;

    bool operator==(const entry_ref& other) const { return path == other.path; }
    bool operator!=(const entry_ref& other) const { return path != other.path; }

    BString path;
};

class BPath;
class BDirectory;

class BEntry {
public:
    BEntry();
    // A relative path is taken against the current directory. With traverse
    // true, symbolic links are followed to the entry they point at. The
    // parent directory must exist; the entry itself need not.
    explicit BEntry(const char* path, bool traverse = false);
    BEntry(const entry_ref* ref, bool traverse = false);
    BEntry(const BDirectory* directory, const char* path, bool traverse = false);

    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
    void Unset();
    status_t InitCheck() const { return m_Status; }

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;

    status_t GetRef(entry_ref* ref) const;
    status_t GetPath(BPath* path) const;
    status_t GetName(char* buffer) const; // buffer of B_FILE_NAME_LENGTH bytes
    status_t GetParent(BEntry* parent) const;
    status_t GetParent(BDirectory* parent) const;
    status_t GetSize(off_t* size) const;

    // Renames within the entry's directory when path is a leaf name, or moves
    // to path otherwise; an existing target is replaced only when clobber.
    status_t Rename(const char* path, bool clobber = false);
    status_t Remove();

private:
    status_t Fail(status_t status);

    BString m_Path; // absolute, normalised; empty when unset
    status_t m_Status = B_NO_INIT;
};

// Makes a reference to the entry at path, made absolute and normalised as
// BPath does (links in the parent directories are resolved, the leaf stays).
status_t get_ref_for_path(const char* path, entry_ref* ref);
