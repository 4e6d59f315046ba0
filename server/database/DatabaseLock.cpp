// The lock that keeps two copies of ChaffwickServer off one database: a lock
// file beside the database file (the file a link points to), named after it
// with ".lock" and holding the id of the process that has it.
#include "CWKApp.h"
#include "ErrorText.h"

#include <SavedFiles.h>

#include <string>

namespace {

const char* const kLockSuffix = ".lock";

void ExplainRefusal(const char* name, pid_t owner, char* errorMessage) {
    if (owner > 0)
        SetErrorText(errorMessage,
                     "Another copy of ChaffwickServer (process %ld) is using the database file "
                     "\"%s\"; it is free again once that copy has quit",
                     long(owner), name);
    else
        SetErrorText(errorMessage,
                     "Another copy of ChaffwickServer is using the database file \"%s\"; it is "
                     "free again once that copy has quit",
                     name);
}

} // namespace

// Where no lock file can be made (the folder is missing or read-only) the
// database is used without one: no copy can save there either. The first
// copy to hold the lock of a database also clears away the temporary files
// that a save cut short left beside it.
status_t CWKApp::LockDatabase(char* errorMessage) {
    if (m_DatabaseLock != nullptr && m_LockedDatabaseFileName == m_DatabaseFileName)
        return B_OK;
    ReleaseDatabaseLock();
    const char* name = m_DatabaseFileName.String();
    if (name[0] == '\0')
        return B_OK;

    const std::string target = BPrivate::ResolveLinks(name);
    const std::string lockPath = target + kLockSuffix;
    auto lock =
        std::make_unique<BPrivate::FileLock>(lockPath.c_str(), BPrivate::FileLock::kDontWait);
    const status_t status = lock->InitCheck();
    if (status == B_BUSY) {
        ExplainRefusal(name, BPrivate::FileLock::Owner(lockPath.c_str()), errorMessage);
        return B_BUSY;
    }
    if (status != B_OK)
        return B_OK;
    lock->RecordOwner();
    m_DatabaseLock = std::move(lock);
    m_LockedDatabaseFileName = m_DatabaseFileName;
    BPrivate::RemoveLeftoverTemporaries(name);
    if (target != name)
        BPrivate::RemoveLeftoverTemporaries(target);
    return B_OK;
}

void CWKApp::ReleaseDatabaseLock() {
    m_DatabaseLock.reset();
}
