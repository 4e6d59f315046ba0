// SafeSave: replaces a file whole so that its name always holds either the
// old content or the complete new one. The new content goes into a hidden
// temporary sibling (mode as given, 0600 for private files), is pushed to
// the disk and renamed over the file; the folder is then synced. A name that
// is a symbolic link stays one: the file it points to is replaced. Until
// Commit succeeds the old file is untouched, and the temporary file goes
// with the object. Callers may write through Descriptor in any amount.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>
#include <sys/types.h>

namespace BPrivate {

// Files that only their owner may read: the database, the settings, lock
// files and the temporary files of a save.
constexpr mode_t kPrivateFileMode = 0600;

class SafeSave {
public:
    explicit SafeSave(const char* path);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Creates the temporary file. Refuses an empty name and a directory, as
    // opening the file itself for writing would.
    status_t Create(mode_t mode);
    int Descriptor() const { return m_Fd; }
    const std::string& TemporaryPath() const { return m_TemporaryPath; }
    // The file that Commit replaces: the path with its links followed.
    const std::string& Target() const { return m_Target; }

    status_t Write(std::string_view data);
    // Pushes the written content to the disk and closes the temporary file.
    status_t Sync();
    // Renames the temporary file over the target and syncs the folder.
    status_t Commit();

private:
    std::string m_Target;
    std::string m_TemporaryPath;
    int m_Fd = -1;
    bool m_Committed = false;
};

} // namespace BPrivate
