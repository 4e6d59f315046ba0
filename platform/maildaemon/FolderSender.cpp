// FolderSender: writing each message as a new file of a folder.
#include "FolderSender.h"

#include <Errors.h>
#include <SavedFiles.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace MailDaemon {

namespace {

// This is a minimum width: 42 becomes "0000000042.eml". Names sort in number order up to
// 9999999999; a longer number is written in full rather than cut.
constexpr int kNumberDigits = 10;
constexpr const char* kSuffix = ".eml";
// The temporary file lies in the target folder itself, so the later rename stays within one file
// system. Its leading dot also makes NumberOf give 0, so a leftover never affects the numbering.
constexpr const char* kTemporaryPattern = "/.sending-XXXXXX";

std::string NameFor(uint64 number) {
    char name[32];
    snprintf(name, sizeof name, "%0*llu%s", kNumberDigits, (unsigned long long)number, kSuffix);
    return name;
}

// The number of a name this sender gives, or 0.
uint64 NumberOf(const char* name) {
    uint64 number = 0;
    const char* end = name + strlen(name);
    const auto [stop, error] = std::from_chars(name, end, number);
    // The whole name must be digits followed by the suffix. "0000000042.eml" stops at ".eml" and
    // gives 42; "42-1.eml", "notes.eml" and a number too large for uint64 all give 0, which
    // LastNumber's maximum then ignores.
    if (error != std::errc() || stop == name || strcmp(stop, kSuffix) != 0)
        return 0;
    return number;
}

} // namespace

FolderSender::FolderSender(const std::string& folder) : m_Folder(folder) {}

status_t FolderSender::Send(const std::string& message, std::string* reason) {
    std::string temporary;
    status_t status = WriteTemporary(message, &temporary, reason);
    if (status != B_OK)
        return status;
    status = Publish(temporary, reason);
    if (status != B_OK)
        unlink(temporary.c_str());
    return status;
}

status_t FolderSender::Flush(std::string* reason) {
    if (m_Unflushed == 0)
        return B_OK;
    // The count restarts whatever the sync's outcome, since OutboundRun reports the whole batch as
    // failed when Flush fails.
    m_Unflushed = 0;
    // One syncfs pushes every file of the batch and the folder's names to
    // the disk: a journal commit or two, where a sync per file costs one each.
    const int fd = open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // errno is turned into a status before close, which could overwrite it.
    status_t status = fd < 0 || syncfs(fd) != 0 ? StatusFromErrno(errno) : B_OK;
    if (fd >= 0)
        close(fd);
    if (status != B_OK)
        *reason = "cannot push '" + m_Folder + "' to the disk: " + StatusText(status);
    return status;
}

uint64 FolderSender::LastNumber() const {
    uint64 last = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(m_Folder.c_str()), closedir);
    // With no readable folder the numbering starts at 1; Publish still replaces nothing, because
    // its rename refuses a taken name.
    if (folder == nullptr)
        return 0;
    while (const dirent* entry = readdir(folder.get()))
        last = std::max(last, NumberOf(entry->d_name));
    return last;
}

status_t FolderSender::WriteTemporary(const std::string& message, std::string* temporary,
                                      std::string* reason) const {
    std::string path = m_Folder + kTemporaryPattern;
    // mkostemp fills in the X's inside path, so from here on path holds the real file name.
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        *reason = "cannot write into '" + m_Folder + "': " + strerror(error);
        return StatusFromErrno(error);
    }
    // Nothing is synced here; the content may still be only in the system's cache until Flush
    // runs.
    status_t status = BPrivate::WriteAll(fd, message);
    close(fd);
    if (status != B_OK) {
        unlink(path.c_str());
        *reason = "cannot write into '" + m_Folder + "': " + StatusText(status);
        return status;
    }
    *temporary = path;
    return B_OK;
}

status_t FolderSender::Publish(const std::string& temporary, std::string* reason) {
    // The folder is scanned only for the first message. If its highest name is 41, this message
    // becomes 42 and later ones count on from m_Next.
    if (m_Next == 0)
        m_Next = LastNumber() + 1;
    for (;;) {
        const std::string path = m_Folder + "/" + NameFor(m_Next);
        // The check for a taken name and the rename are one atomic step, so two senders sharing a
        // folder can't overwrite each other's messages. EEXIST moves on to the next number; any
        // other error ends the attempt, and Send removes the temporary file.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            m_Next++;
            m_Unflushed++;
            return B_OK;
        }
        if (errno != EEXIST) {
            const int error = errno;
            *reason = "cannot write '" + path + "': " + strerror(error);
            return StatusFromErrno(error);
        }
        m_Next++; // taken meanwhile: the next number
    }
}

} // namespace MailDaemon
