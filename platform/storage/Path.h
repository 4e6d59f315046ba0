// BPath: an absolute path name. Setting it normalises (resolves "." and "..",
// removes doubled and trailing slashes and makes relative paths absolute
// against the current directory); normalising needs the parent directories
// to exist.
#pragma once

#include "StorageDefs.h"

#include <String.h>

struct entry_ref;
class BDirectory;
class BEntry;

class BPath {
public:
    BPath();
    explicit BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
    BPath(const BDirectory* directory, const char* leaf = nullptr, bool normalize = false);
    explicit BPath(const entry_ref* ref);
    explicit BPath(const BEntry* entry);

    // Without normalize, an absolute path is taken as it stands (only
    // redundant slashes go); a relative path, "." or ".." is always
    // normalised. A leaf must be a relative path.
    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BDirectory* directory, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    void Unset();
    status_t InitCheck() const { return m_Status; }

    status_t Append(const char* path, bool normalize = false);
    const char* Path() const; // null when not initialised
    const char* Leaf() const; // null when not initialised
    status_t GetParent(BPath* parent) const;

    bool operator==(const BPath& other) const;
    bool operator!=(const BPath& other) const { return !(*this == other); }

private:
    // Leaves the path unset with status as the reason; returns status.
    status_t Fail(status_t status);

    BString m_Path;
    status_t m_Status = B_NO_INIT;
};
