// BDirectory: an open directory, its entries, and creation of directories.
#pragma once

#include "Entry.h"
#include "Node.h"

#include <dirent.h>

class BFile;

class BDirectory : public BNode {
public:
    BDirectory();
    explicit BDirectory(const char* path);
    explicit BDirectory(const entry_ref* ref);
    explicit BDirectory(const BEntry* entry);
    BDirectory(const BDirectory* directory, const char* path);
    ~BDirectory() override;

    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();

    // The directory's own entry (or path); relative paths below are taken
    // against this directory.
    status_t GetEntry(BEntry* entry) const;
    bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
    status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;

    // Entries in the order the file system gives them, without "." and "..".
    // Each gives B_ENTRY_NOT_FOUND after the last.
    status_t GetNextEntry(BEntry* entry, bool traverse = false);
    status_t GetNextRef(entry_ref* ref);
    status_t Rewind();
    int32 CountEntries();

    status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
    status_t CreateDirectory(const char* path, BDirectory* directory);

private:
    status_t SetTo(const BPath& path);
    void CloseListing();
    // The path of the entry name inside this directory.
    BString ChildPath(const char* name) const;

    DIR* m_Dir = nullptr;
};

// Creates the directory and any missing parents with the given mode.
status_t create_directory(const char* path, mode_t mode);
