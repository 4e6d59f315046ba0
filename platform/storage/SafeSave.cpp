/*
 * Replaces a file by filling a temporary sibling and renaming it over the target. Create, Write,
 * Sync and Commit must run in that order, as Write needs the descriptor that Create opens and Sync
 * closes. Without a successful rename, the destructor removes the temporary and the target keeps
 * its old content.
 */
#include "SafeSave.h"

#include "SaveSteps.h"
#include "SavedFiles.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

SafeSave::SafeSave(const char* path) : m_Target(ResolveLinks(path != nullptr ? path : "")) {}

SafeSave::~SafeSave() {
    if (m_Fd >= 0)
        close(m_Fd);
    if (!m_Committed && !m_TemporaryPath.empty())
        unlink(m_TemporaryPath.c_str());
}

status_t SafeSave::Create(mode_t mode) {
    if (m_Target.empty())
        return B_ENTRY_NOT_FOUND;
    struct stat info;
    if (stat(m_Target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return B_IS_A_DIRECTORY;
    m_Fd = CreateTemporarySibling(m_Target, &m_TemporaryPath);
    if (m_Fd < 0) {
        const status_t status = StatusFromErrno();
        m_TemporaryPath.clear(); // none was made
        return status;
    }
    if (fchmod(m_Fd, mode) != 0)
        return StatusFromErrno();
    return ReachSaveStep(SaveStep::Created);
}

status_t SafeSave::Write(std::string_view data) {
    return WriteAll(m_Fd, data);
}

status_t SafeSave::Sync() {
    status_t status = ReachSaveStep(SaveStep::Written);
    if (status == B_OK && fsync(m_Fd) != 0)
        status = StatusFromErrno();
    // close reports errors of delayed writes.
    const int fd = m_Fd;
    // Cleared before close, so that the destructor cannot close the same descriptor number again,
    // even when close reports an error.
    m_Fd = -1;
    if (close(fd) != 0 && status == B_OK)
        status = StatusFromErrno();
    return status == B_OK ? ReachSaveStep(SaveStep::Synced) : status;
}

status_t SafeSave::Commit() {
    if (rename(m_TemporaryPath.c_str(), m_Target.c_str()) != 0)
        return StatusFromErrno();
    // Set before the remaining steps: if they fail, the new file is already in place and the
    // temporary name is gone.
    m_Committed = true;
    const status_t status = ReachSaveStep(SaveStep::Renamed);
    return status == B_OK ? SyncParentDirectory(m_Target) : status;
}

} // namespace BPrivate
