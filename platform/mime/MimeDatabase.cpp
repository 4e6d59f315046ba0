/*
 * Keeps one flattened message per MIME type on disk and finds it by an encoded form of the type
 * string. Work on stored records starts in OpenDatabase, which locates the directory and seeds it
 * on first use. Changes then run under the file lock, edit a record in memory and replace its
 * file, while readers take no lock and rely on that whole replacement. DeleteType and
 * ChangeTypeRecord publish to the desktop before the lock is released, so published files follow
 * the order of the changes.
 */
#include "MimeDatabase.h"

#include "DesktopPublishing.h"
#include "SystemMimeTypes.h"

#include <AsciiText.h>
#include <Directory.h>
#include <FileLock.h>
#include <FindDirectory.h>
#include <Path.h>
#include <SafeSave.h>
#include <WholeFile.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ReadRecordFile refuses a message with any other what-code, so changing this value would make the
// records already on disk unreadable.
constexpr uint32 kRecordWhat = FourCC('M', 'I', 'M', 'T');
// Records are small; a bound on what one read may allocate.
constexpr size_t kRecordLimit = 16 * 1024 * 1024;
// EncodedName writes '@' as %40, so no subtype's file can ever collide with this name.
constexpr const char* kSupertypeRecord = "@super";
constexpr const char* kDatabaseLeaf = "/Chaffwick/mime";
constexpr const char* kLockLeaf = "mime.lock";

// A type token as a file name (see MimeDatabase.h).
std::string EncodedName(std::string_view token) {
    // Lower-casing makes all spellings of a type share one file. For example, "x.y@z" becomes
    // "x.y%40z", and ".." becomes "%2E.", which no longer names the parent directory. Escaping a
    // leading '.' also keeps records apart from the hidden temporary files that VisibleEntries
    // skips.
    std::string name;
    for (size_t i = 0; i < token.size(); i++) {
        const char c = BPrivate::AsciiToLower(token[i]);
        if (isalnum(uint8(c)) || c == '-' || c == '_' || c == '+' || (c == '.' && i > 0)) {
            name += c;
            continue;
        }
        // Room for '%', two hex digits and the terminating NUL; the uint8 cast keeps bytes above
        // 0x7F from becoming negative and printing more digits.
        char escape[4];
        snprintf(escape, sizeof escape, "%%%02X", uint8(c));
        name += escape;
    }
    return name;
}

std::string RecordPath(const std::string& directory, std::string_view type) {
    // Only the first slash separates; a later one would be escaped as %2F. "text/x-email" gives
    // text/x-email below directory, and "text" alone gives text/@super.
    size_t slash = type.find('/');
    std::string super = EncodedName(type.substr(0, slash));
    if (slash == std::string_view::npos)
        return directory + "/" + super + "/" + kSupertypeRecord;
    return directory + "/" + super + "/" + EncodedName(type.substr(slash + 1));
}

std::string LockPath(const std::string& directory) {
    // The lock lies beside the database, not in it, so it is never listed as a supertype.
    return directory.substr(0, directory.rfind('/') + 1) + kLockLeaf;
}

std::string ParentOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

status_t WriteRecord(const std::string& path, const BMessage& record) {
    // A negative size is an error status, and must be caught before the cast to size_t turns it
    // into a huge length.
    ssize_t size = record.FlattenedSize();
    if (size < 0)
        return status_t(size);
    std::string bytes(size_t(size), '\0');
    status_t status = record.Flatten(bytes.data(), size);
    if (status == B_OK)
        status = create_directory(ParentOf(path).c_str(), 0700);
    if (status == B_OK)
        status = BPrivate::ReplaceWholeFile(path.c_str(), bytes, BPrivate::kPrivateFileMode);
    return status;
}

// The record at path; B_BAD_DATA unless it is a record (of type, when
// given).
status_t ReadRecordFile(const std::string& path, const char* type, BMessage* record) {
    std::string bytes;
    status_t status = BPrivate::ReadWholeFile(path.c_str(), kRecordLimit, &bytes);
    if (status != B_OK)
        return status;
    // The message must be unflattened and of the right kind before its type field means anything.
    if (record->Unflatten(bytes.data(), bytes.size()) != B_OK || record->what != kRecordWhat)
        return B_BAD_DATA;
    const char* recorded;
    // The file name is lower case but the field keeps the type as installed, hence the comparison
    // without regard to case.
    if (record->FindString(BPrivate::kTypeField, &recorded) != B_OK ||
        (type != nullptr && strcasecmp(recorded, type) != 0))
        return B_BAD_DATA;
    return B_OK;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes the platform's own types into a fresh directory and moves it into
// place whole. When another process got there first, its database stays.
status_t SeedDatabase(const std::string& directory) {
    status_t status = create_directory(ParentOf(directory).c_str(), 0700);
    if (status != B_OK)
        return status;
    // The seed is made in the database's parent directory so that rename stays within one file
    // system and can move it in a single step.
    std::string seed = ParentOf(directory) + "/.mime-XXXXXX";
    if (mkdtemp(seed.data()) == nullptr)
        return StatusFromErrno();
    for (const BMessage& record : BPrivate::SystemTypeRecords()) {
        // After the first failure the remaining records are skipped, and the rename below is too,
        // so an incomplete database is never put in place.
        if (status == B_OK)
            status =
                WriteRecord(RecordPath(seed, record.GetString(BPrivate::kTypeField, "")), record);
    }
    // rename does not replace a directory that has entries. EEXIST or ENOTEMPTY therefore means
    // that another process has finished its own seeding, which counts as success. errno is read
    // here, before the cleanup can change it.
    if (status == B_OK && rename(seed.c_str(), directory.c_str()) != 0)
        status = (errno == EEXIST || errno == ENOTEMPTY) ? B_OK : StatusFromErrno();
    std::error_code ignored;
    // After a successful rename nothing is left at this path; otherwise this removes the unused
    // seed. A failed cleanup does not alter the result.
    std::filesystem::remove_all(seed, ignored);
    return status;
}

// The database's directory, seeded when it does not exist yet.
status_t OpenDatabase(std::string* directory) {
    BPath data;
    status_t status = find_directory(B_USER_DATA_DIRECTORY, &data);
    if (status != B_OK)
        return status;
    *directory = std::string(data.Path()) + kDatabaseLeaf;
    struct stat info;
    if (stat(directory->c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
    // Only a missing directory leads to seeding; any other error, such as denied access, is
    // returned and nothing is created.
    return errno == ENOENT ? SeedDatabase(*directory) : StatusFromErrno();
}

// Opens the database and runs work(directory) while holding its lock, so
// that changes take turns.
template <typename Work> status_t WithLockedDatabase(Work work) {
    std::string directory;
    // Opening comes before locking because the first use creates the parent directory that the
    // lock file lies in.
    status_t status = OpenDatabase(&directory);
    if (status != B_OK)
        return status;
    BPrivate::FileLock lock(LockPath(directory).c_str());
    if (lock.InitCheck() != B_OK)
        return lock.InitCheck();
    return work(directory);
}

// The names in a directory of the database, without the hidden ones
// (temporary files).
std::vector<std::string> VisibleEntries(const std::string& directory, std::error_code& error) {
    std::vector<std::string> names;
    // An error, whether on opening or on a later step, ends the loop; the names gathered so far
    // are still returned, so callers look at error to tell a full list from a partial one.
    for (auto entry = std::filesystem::directory_iterator(directory, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name[0] != '.')
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace

namespace BPrivate {

status_t AddAttributeDescription(BMessage* info, const AttributeDescription& description) {
    // All eight values are added, in this order, before any status is looked at. Repeated calls
    // append, so the values at index i of the fields together describe attribute i.
    const status_t results[] = {
        info->AddString("attr:name", description.name),
        info->AddString("attr:public_name", description.publicName),
        info->AddInt32("attr:type", int32(description.type)),
        info->AddBool("attr:viewable", description.viewable),
        info->AddBool("attr:editable", description.editable),
        info->AddInt32("attr:width", description.width),
        info->AddInt32("attr:alignment", description.alignment),
        info->AddBool("attr:extra", description.extra),
    };
    for (status_t status : results) {
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

BMessage NewTypeRecord(const char* type) {
    BMessage record(kRecordWhat);
    record.AddString(kTypeField, type);
    return record;
}

bool IsTypeInstalled(const char* type) {
    std::string directory;
    return OpenDatabase(&directory) == B_OK && IsRegularFile(RecordPath(directory, type));
}

status_t InstallType(const char* type) {
    return WithLockedDatabase([type](const std::string& directory) -> status_t {
        const std::string path = RecordPath(directory, type);
        // The check runs under the lock, so two processes installing the same type cannot both
        // find it missing.
        if (IsRegularFile(path))
            return B_FILE_EXISTS;
        return WriteRecord(path, NewTypeRecord(type));
    });
}

status_t DeleteType(const char* type) {
    return WithLockedDatabase([type](const std::string& directory) -> status_t {
        if (unlink(RecordPath(directory, type).c_str()) != 0)
            return StatusFromErrno();
        return PublishTypesToDesktop();
    });
}

status_t ReadTypeRecord(const char* type, BMessage* record) {
    std::string directory;
    status_t status = OpenDatabase(&directory);
    return status == B_OK ? ReadRecordFile(RecordPath(directory, type), type, record) : status;
}

status_t ChangeTypeRecord(const char* type, const RecordChange& change) {
    return WithLockedDatabase([type, &change](const std::string& directory) -> status_t {
        const std::string path = RecordPath(directory, type);
        BMessage record;
        status_t status = ReadRecordFile(path, type, &record);
        // Only a missing record is replaced by a new one. A damaged record returns its error
        // instead, so its file is not overwritten.
        if (status == B_ENTRY_NOT_FOUND)
            record = NewTypeRecord(type);
        else if (status != B_OK)
            return status;
        // The change works on the copy in memory; when it fails, the stored file stays as it was.
        status = change(&record);
        if (status == B_OK)
            status = WriteRecord(path, record);
        // By now the record is stored, so a failure reported from publishing does not undo the
        // change.
        return status == B_OK ? PublishTypesToDesktop() : status;
    });
}

status_t ReadAllTypeRecords(std::vector<BMessage>* records) {
    std::string directory;
    status_t status = OpenDatabase(&directory);
    if (status != B_OK)
        return status;
    std::error_code error;
    for (const std::string& super : VisibleEntries(directory, error)) {
        std::error_code ignored; // a supertype that cannot be listed has no records to give
        for (const std::string& leaf : VisibleEntries(directory + "/" + super, ignored)) {
            BMessage record;
            // No type is given to compare with, so a file counts as long as it holds a record with
            // a type field.
            if (ReadRecordFile(directory + "/" + super + "/" + leaf, nullptr, &record) == B_OK)
                records->push_back(std::move(record));
        }
    }
    // Only a failure to list the top directory is reported, and records may already hold entries
    // by then.
    return error ? StatusFromErrno(error.value()) : B_OK;
}

} // namespace BPrivate
