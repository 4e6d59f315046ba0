// The database file: a tab-separated text file of the word store, with up to
// ten rotating backups beside it. Saves go through a safe save, so the file
// under the database's name is always whole.
#include "DatabaseFile.h"

#include "CWKApp.h"
#include "ErrorText.h"
#include "Settings.h"

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <RegularFile.h>
#include <SafeSave.h>
#include <SaveSteps.h>
#include <SavedFiles.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

const char* const g_DatabaseRecognitionString = "Spam Database File";
const char* const g_BackupSuffix = ".backup %d";
const char* const g_CWKDatabaseFileMIMEType = "text/x-vnd.quillmoss.spam_probability_database";
const char* const g_ClassifiedGenuine = "Genuine";
const char* const g_ClassifiedSpam = "Spam";

namespace {

constexpr size_t kLineBufferSize = 10240;
constexpr size_t kBackupNameSize = 1044;
constexpr int kBackupCount = 10;
constexpr const char* kTotalsLabel = "Classifications";
constexpr size_t kTotalsLabelCompared = 15;

// The status of the last failed C library call; B_ERROR when it left no
// error number.
status_t LastErrorStatus() {
    return errno != 0 ? StatusFromErrno(errno) : B_ERROR;
}

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using FilePointer = std::unique_ptr<FILE, FileCloser>;

// ---- Reading ----

// Opens name for reading. Only regular files are read: a pipe or a device
// could block the open or never end.
status_t OpenForReading(const char* name, FilePointer& file, char* errorMessage) {
    status_t status = B_OK;
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        status = StatusFromErrno(errno);
    else if ((status = BPrivate::RegularFileStatus(info.st_mode)) == B_OK) {
        file.reset(fdopen(fd, "rb"));
        if (file == nullptr)
            status = StatusFromErrno(errno);
    }
    if (status != B_OK) {
        if (fd >= 0)
            close(fd);
        SetErrorText(errorMessage, "Can't open database file \"%s\" for %s", name, "reading");
    }
    return status;
}

// Reads the next line, or the next 10,239 bytes of a longer one.
bool ReadLine(FILE* file, char* line) {
    return fgets(line, kLineBufferSize, file) != nullptr;
}

// Removes one trailing line feed. A NUL inside the line ends it early, as it
// ends every C string; the line feed after it then stays unseen.
void RemoveLineFeed(char* line) {
    const size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
}

// Cuts line at its tabs into the given fields; fields beyond the end of the
// line are empty, and whatever follows the tab after the last field is
// ignored.
template <size_t Count> void SplitAtTabs(char* line, const char* (&fields)[Count]) {
    char* next = line; // null once past the end of the line
    for (const char*& field : fields) {
        field = next != nullptr ? next : "";
        char* tab = next != nullptr ? strchr(next, '\t') : nullptr;
        if (tab != nullptr)
            *tab = '\0';
        next = tab != nullptr ? tab + 1 : nullptr;
    }
}

// Decimal with optional white space and sign, as strtoll reads it, kept as
// the low 32 bits; no digits give 0.
uint32 ReadNumber(const char* text) {
    return uint32(uint64(strtoll(text, nullptr, 10)));
}

status_t ReadHeaderLine(FILE* file, char* line, const char* name, char* errorMessage) {
    if (ReadLine(file, line) &&
        strncmp(line, g_DatabaseRecognitionString, strlen(g_DatabaseRecognitionString)) == 0)
        return B_OK;
    SetErrorText(errorMessage,
                 "Can't read first line of database file \"%s\", expected it to start with \"%s\"",
                 name, g_DatabaseRecognitionString);
    return B_ERROR;
}

// Each total is stored as soon as it is read, even when a later check fails.
bool ReadTotals(CWKApp& app, FILE* file, char* line) {
    if (!ReadLine(file, line))
        return false;
    RemoveLineFeed(line);
    const char* fields[5];
    SplitAtTabs(line, fields);
    if (strncmp(fields[0], kTotalsLabel, kTotalsLabelCompared) != 0 ||
        strcmp(fields[1], g_ClassifiedGenuine) != 0)
        return false;
    app.m_TotalGenuineMessages = ReadNumber(fields[2]);
    if (strcmp(fields[3], g_ClassifiedSpam) != 0)
        return false;
    app.m_TotalSpamMessages = ReadNumber(fields[4]);
    return true;
}

status_t ReadTotalsLine(CWKApp& app, FILE* file, char* line, const char* name, char* errorMessage) {
    if (ReadTotals(app, file, line))
        return B_OK;
    SetErrorText(errorMessage,
                 "Can't read second line of database file \"%s\", expected it to list "
                 "classifications %s and %s along with their totals",
                 name, g_ClassifiedGenuine, g_ClassifiedSpam);
    return B_BAD_VALUE;
}

// Inserts the word of one line unless it is empty, longer than a word can be
// or has no counts. Fails only for a word that is already present.
status_t AddWordLine(CWKApp& app, char* line, const char* name, char* errorMessage) {
    RemoveLineFeed(line);
    const char* fields[4];
    SplitAtTabs(line, fields);
    const size_t length = strlen(fields[0]);
    const StatisticsStruct statistics = {ReadNumber(fields[1]), ReadNumber(fields[2]),
                                         ReadNumber(fields[3])};
    if (length == 0 || length > g_MaxWordLength ||
        (statistics.genuineCount == 0 && statistics.spamCount == 0))
        return B_OK;

    // A file written by this program is in map order, so the end is the
    // place of every new word and the insertion takes constant time.
    const size_t sizeBefore = app.m_WordMap.size();
    app.m_WordMap.try_emplace(app.m_WordMap.end(), std::string(fields[0], length), statistics);
    if (app.m_WordMap.size() == sizeBefore) {
        SetErrorText(errorMessage,
                     "Error while inserting word \"%s\" from database \"%s\", perhaps it is a "
                     "duplicate",
                     fields[0], name);
        return B_BAD_VALUE;
    }
    app.m_WordCount++;
    if (statistics.age < app.m_OldestAge)
        app.m_OldestAge = statistics.age;
    return B_OK;
}

status_t ReadWordLines(CWKApp& app, FILE* file, char* line, const char* name, char* errorMessage) {
    while (!feof(file)) {
        errno = 0;
        if (!ReadLine(file, line)) {
            if (feof(file))
                break;
            const status_t status = LastErrorStatus();
            SetErrorText(errorMessage,
                         "Error while reading words and statistics from database file \"%s\"",
                         name);
            return status;
        }
        const status_t status = AddWordLine(app, line, name, errorMessage);
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

status_t ReadDatabase(CWKApp& app, char* errorMessage) {
    status_t status = app.LockDatabase(errorMessage);
    if (status != B_OK)
        return status;
    app.MakeDatabaseEmpty();
    app.m_DatabaseHasChanged = false;
    const char* name = app.m_DatabaseFileName.String();
    FilePointer file;
    status = OpenForReading(name, file, errorMessage);
    if (status != B_OK)
        return status;

    char line[kLineBufferSize];
    status = ReadHeaderLine(file.get(), line, name, errorMessage);
    if (status == B_OK)
        status = ReadTotalsLine(app, file.get(), line, name, errorMessage);
    if (status == B_OK) {
        status = ReadWordLines(app, file.get(), line, name, errorMessage);
        // Part of the words would look like a loaded database that a later
        // save writes over the whole one; an empty store is read again.
        if (status != B_OK)
            app.MakeDatabaseEmpty();
    }
    return status;
}

// ---- Names ----

// A new file is written under a hidden temporary name, this much longer than
// the database's own.
constexpr size_t kTemporarySuffixLength = BPrivate::kTemporaryNameExtra;

// Path names of the platform have at most 1,023 bytes. The database's name
// must leave room in them for the temporary suffix; the backup suffix, one
// byte shorter, then always fits the name buffers as well.
constexpr size_t kLongestDatabaseName = B_PATH_NAME_LENGTH - 1 - kTemporarySuffixLength;
static_assert(B_PATH_NAME_LENGTH - 1 + sizeof ".backup 9" <= kBackupNameSize);

// Names set by scripting have leaves of at most 245 bytes, which leaves room
// in a leaf for the suffixes of the backups and of the temporary copy; a
// longer leaf is not saved.
constexpr size_t kLongestLeaf = B_FILE_NAME_LENGTH - 1 - kTemporarySuffixLength;

bool LeafFitsSuffixes(const char* name) {
    const char* slash = strrchr(name, '/');
    return strlen(slash != nullptr ? slash + 1 : name) <= kLongestLeaf;
}

status_t CheckNameLength(const char* name, char* errorMessage) {
    if (strlen(name) <= kLongestDatabaseName)
        return B_OK;
    SetErrorText(errorMessage,
                 "The database file name \"%s\" is too long: at most %d bytes leave room for the "
                 "names of its backups and of its temporary copy",
                 name, int(kLongestDatabaseName));
    return B_NAME_TOO_LONG;
}

// base, a path name of the platform, followed by the suffix for number.
void ComposeBackupName(char (&buffer)[kBackupNameSize], const char* base, int number) {
    const int length = snprintf(buffer, kBackupNameSize, "%s", base);
    snprintf(buffer + length, kBackupNameSize - size_t(length), g_BackupSuffix, number);
}

bool EntryExists(const char* path) {
    return BEntry(path, false).Exists();
}

// The first backup number from 0 to 8 that is not in use, or 9.
int FirstFreeBackupNumber(const char* fullPath) {
    char backupName[kBackupNameSize];
    int number = 0;
    for (; number < kBackupCount - 1; number++) {
        ComposeBackupName(backupName, fullPath, number);
        if (!EntryExists(backupName))
            break;
    }
    return number;
}

// ---- Writing ----

status_t WriteProblem(const char* name, char* errorMessage) {
    const status_t status = LastErrorStatus();
    SetErrorText(errorMessage, "Problems when writing to database file \"%s\"", name);
    return status;
}

status_t WriteLines(const CWKApp& app, FILE* file, const char* name, char* errorMessage) {
    char savedOn[64];
    const time_t now = time(nullptr);
    if (ctime_r(&now, savedOn) == nullptr)
        strcpy(savedOn, "\n");
    errno = 0;
    if (fprintf(file,
                "%s V1 (word, age, genuine count, spam count)\tWritten by ChaffwickServer "
                "%s\tCompiled on %s at %s\tThis file saved on %s",
                g_DatabaseRecognitionString, CHAFFWICK_REVISION, __DATE__, __TIME__,
                savedOn) <= 0 ||
        fprintf(file, "Classifications and total messages:\t%s\t%lu\t%s\t%lu\n",
                g_ClassifiedGenuine, (unsigned long)app.m_TotalGenuineMessages, g_ClassifiedSpam,
                (unsigned long)app.m_TotalSpamMessages) <= 0)
        return WriteProblem(name, errorMessage);

    for (const auto& [word, statistics] : app.m_WordMap) {
        if (fprintf(file, "%s\t%lu\t%lu\t%lu\n", word.c_str(), (unsigned long)statistics.age,
                    (unsigned long)statistics.genuineCount,
                    (unsigned long)statistics.spamCount) <= 0) {
            const status_t status = LastErrorStatus();
            SetErrorText(errorMessage, "Error while writing word \"%s\" to database \"%s\"",
                         word.c_str(), name);
            return status;
        }
    }
    return B_OK;
}

// Writes the whole store into the temporary file of save and makes it reach
// the disk.
status_t WriteContents(const CWKApp& app, BPrivate::SafeSave& save, const char* name,
                       char* errorMessage) {
    const int fd = dup(save.Descriptor());
    FilePointer file(fd >= 0 ? fdopen(fd, "wb") : nullptr);
    if (file == nullptr) {
        const status_t status = StatusFromErrno(errno);
        if (fd >= 0)
            close(fd);
        SetErrorText(errorMessage, "Can't open database file \"%s\" for %s", name, "writing");
        return status;
    }
    status_t status = WriteLines(app, file.get(), name, errorMessage);
    if (status != B_OK)
        return status;
    errno = 0;
    if (fflush(file.get()) != 0 || fclose(file.release()) != 0)
        return WriteProblem(name, errorMessage);
    status = save.Sync();
    if (status != B_OK)
        SetErrorText(errorMessage, "Problems when writing to database file \"%s\"", name);
    return status;
}

status_t SetDatabaseFileType(const char* path, const char* name, char* errorMessage) {
    BNode node(path);
    status_t status = node.InitCheck();
    if (status == B_OK) {
        BNodeInfo info(&node);
        status = info.InitCheck();
        if (status == B_OK)
            status = info.SetType(g_CWKDatabaseFileMIMEType);
    }
    if (status != B_OK)
        SetErrorText(errorMessage, "Unable to set attributes (file type) of database file \"%s\"",
                     name);
    return status;
}

// The default database lives in the settings directory, which is otherwise
// made only when the settings are first saved at exit; a database written
// before that (the first Create in a fresh home) makes it the same way.
// Other directories must exist, as the database path rules say.
void MakeSettingsDirectoryFor(const CWKApp& app, const char* name) {
    BPath path(name);
    BPath parent;
    if (path.InitCheck() == B_OK && path.GetParent(&parent) == B_OK &&
        parent == app.m_SettingsDirectoryPath)
        create_directory(parent.Path(), g_SettingsDirectoryMode);
}

// The new file is written completely under a temporary name before the
// backups turn; the old file stays under the database's name until the new
// one is renamed over it, so a save cut short at any point costs nothing.
status_t WriteDatabase(CWKApp& app, char* errorMessage) {
    const char* name = app.m_DatabaseFileName.String();
    status_t status = CheckNameLength(name, errorMessage);
    if (status != B_OK)
        return status;
    MakeSettingsDirectoryFor(app, name);
    status = app.LockDatabase(errorMessage);
    if (status != B_OK)
        return status;
    BPrivate::SafeSave save(name);
    status = LeafFitsSuffixes(name) ? save.Create(BPrivate::kPrivateFileMode) : B_NAME_TOO_LONG;
    if (status != B_OK) {
        SetErrorText(errorMessage, "Can't open database file \"%s\" for %s", name, "writing");
        return status;
    }
    status = WriteContents(app, save, name, errorMessage);
    if (status != B_OK)
        return status;

    // A volume without attributes still gets the words; the missing file
    // type is reported once they are in place. Its text stays in
    // errorMessage, which the backup and the rename fill only on failure.
    const status_t typeStatus =
        SetDatabaseFileType(save.TemporaryPath().c_str(), name, errorMessage);
    status = app.MakeBackup(errorMessage);
    if (status != B_OK)
        return status;
    status = save.Commit();
    if (status != B_OK) {
        SetErrorText(errorMessage,
                     "Can't replace database file \"%s\" with the newly written \"%s\"", name,
                     save.TemporaryPath().c_str());
        return status;
    }
    if (typeStatus != B_OK)
        return typeStatus;
    app.m_DatabaseHasChanged = false;
    return B_OK;
}

} // namespace

status_t CWKApp::LoadSaveDatabase(bool load, char* errorMessage) {
    return load ? ReadDatabase(*this, errorMessage) : WriteDatabase(*this, errorMessage);
}

status_t CWKApp::LoadDatabaseIfNeeded(char* errorMessage) {
    if (!m_WordMap.empty())
        return B_OK;
    return LoadSaveDatabase(true, errorMessage);
}

status_t CWKApp::SaveDatabaseIfNeeded(char* errorMessage) {
    if (!m_DatabaseHasChanged)
        return B_OK;
    return LoadSaveDatabase(false, errorMessage);
}

// Keeps the database file as backup 0, shifting the run of backups from 0 up
// to the first gap one number up; beyond nine the oldest is dropped. The
// file stays under its own name: backup 0 is a second name of it (a copy
// where the file system has no hard links). Writes errorMessage only on
// failure.
status_t CWKApp::MakeBackup(char* errorMessage) {
    const char* name = m_DatabaseFileName.String();
    status_t status = CheckNameLength(name, errorMessage);
    if (status != B_OK)
        return status;
    BEntry entry(name, false);
    BPath path;
    status = entry.InitCheck();
    if (status == B_OK)
        status = entry.GetPath(&path);
    if (status != B_OK) {
        SetErrorText(errorMessage,
                     "While making backup, failed to make a BEntry for \"%s\" (maybe the "
                     "directory doesn't exist?)",
                     name);
        return status;
    }
    const std::string current = BPrivate::ResolveLinks(path.Path());
    struct stat info;
    if (stat(current.c_str(), &info) != 0)
        return B_OK;

    char oldName[kBackupNameSize];
    char newLeaf[kBackupNameSize];
    for (int number = FirstFreeBackupNumber(path.Path()) - 1; number >= 0; number--) {
        ComposeBackupName(oldName, path.Path(), number);
        ComposeBackupName(newLeaf, path.Leaf(), number + 1);
        BEntry(oldName, false).Rename(newLeaf, true); // a failure here loses no data
    }
    status = BPrivate::ReachSaveStep(BPrivate::SaveStep::BackupsShifted);
    char newestBackup[kBackupNameSize];
    ComposeBackupName(newestBackup, path.Path(), 0);
    if (status == B_OK)
        status = BPrivate::LinkOrCopy(current, newestBackup);
    if (status == B_OK)
        status = BPrivate::ReachSaveStep(BPrivate::SaveStep::Linked);
    if (status != B_OK) {
        ComposeBackupName(newLeaf, path.Leaf(), 0);
        SetErrorText(errorMessage, "While making backup, failed to rename \"%s\" to \"%s\"", name,
                     newLeaf);
    }
    return status;
}

status_t CWKApp::CreateDatabaseFile(char* errorMessage) {
    // A copy that may not touch the file keeps its store as it is.
    const status_t status = LockDatabase(errorMessage);
    if (status != B_OK)
        return status;
    MakeDatabaseEmpty();
    m_DatabaseHasChanged = true;
    return SaveDatabaseIfNeeded(errorMessage);
}

status_t CWKApp::DeleteDatabaseFile(char* errorMessage) {
    const char* name = m_DatabaseFileName.String();
    status_t status = CheckNameLength(name, errorMessage);
    if (status == B_OK)
        status = LockDatabase(errorMessage);
    if (status != B_OK)
        return status;

    MakeDatabaseEmpty();
    m_DatabaseHasChanged = false;
    char backupName[kBackupNameSize];
    for (int number = 0; number < kBackupCount; number++) {
        ComposeBackupName(backupName, name, number);
        unlink(backupName);
    }

    BEntry entry(name, false);
    status = entry.InitCheck();
    if (status != B_OK) {
        SetErrorText(errorMessage,
                     "While deleting, failed to make BEntry for \"%s\" (does the directory exist?)",
                     name);
        return status;
    }
    status = entry.Remove();
    if (status != B_OK)
        SetErrorText(errorMessage, "While deleting, failed to remove file \"%s\"", name);
    return status;
}
