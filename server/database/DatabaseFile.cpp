// The database file: a tab-separated text file of the word store, with up to
// ten rotating backups beside it. Saves go through a safe save, so the file
// under the database's name is always whole.
#include "DatabaseFile.h"

#include "BufferedWriter.h"
#include "CWKApp.h"
#include "ErrorText.h"
#include "LineReader.h"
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

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

const char* const g_DatabaseRecognitionString = "Spam Database File";
const char* const g_BackupSuffix = ".backup %d";
const char* const g_CWKDatabaseFileMIMEType = "text/x-vnd.quillmoss.spam_probability_database";
const char* const g_DatabaseProfileAttribute = "Chaffwick:Profile";

namespace {

constexpr size_t kLineBufferSize = 10240;
constexpr size_t kBackupNameSize = 1044;
constexpr int kBackupCount = 10;
constexpr const char* kTotalsLabel = "Classifications";
constexpr size_t kTotalsLabelCompared = 15;
constexpr size_t kWriteSize = 1 << 20;
// Word lines of mail databases average about 19 bytes.
constexpr size_t kTypicalWordLineLength = 20;

// The status of the last failed C library call; B_ERROR when it left no
// error number.
status_t LastErrorStatus() {
    return errno != 0 ? StatusFromErrno(errno) : B_ERROR;
}

struct DescriptorCloser {
    void operator()(const int* fd) const { close(*fd); }
};

// ---- Reading ----

// Opens name for reading and tells the file's size. Only regular files are
// read: a pipe or a device could block the open or never end.
status_t OpenForReading(const char* name, int& fd, off_t& size, char* errorMessage) {
    status_t status = B_OK;
    fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        status = StatusFromErrno(errno);
    else
        status = BPrivate::RegularFileStatus(info.st_mode);
    if (status != B_OK) {
        if (fd >= 0)
            close(fd);
        fd = -1;
        SetErrorText(errorMessage, "Can't open database file \"%s\" for %s", name, "reading");
        return status;
    }
    size = info.st_size;
    return B_OK;
}

// The line as a C string holds it: up to its first NUL, which hides the
// line feed after it.
std::string_view AsCString(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

// The line as a C string without one trailing line feed.
std::string_view LineText(std::string_view line) {
    line = AsCString(line);
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// Cuts line at its tabs into the given fields; fields beyond the end of the
// line are empty, and whatever follows the tab after the last field is
// ignored.
template <size_t Count> void SplitAtTabs(std::string_view line, std::string_view (&fields)[Count]) {
    bool pastEnd = false;
    for (std::string_view& field : fields) {
        const size_t tab = pastEnd ? std::string_view::npos : line.find('\t');
        field = pastEnd ? std::string_view() : line.substr(0, tab);
        pastEnd = tab == std::string_view::npos;
        if (!pastEnd)
            line.remove_prefix(tab + 1);
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal with optional white space and sign, as strtoll reads it, kept as
// the low 32 bits; no digits give 0. Plain digits that cannot overflow are
// read here, anything else by strtoll itself.
uint32 ReadNumber(std::string_view text) {
    constexpr size_t kSafeDigits = 18;
    uint64 value = 0;
    size_t digits = 0;
    for (; digits < text.size() && digits < kSafeDigits && IsDigit(text[digits]); digits++)
        value = value * 10 + uint64(text[digits] - '0');
    if (digits > 0 && (digits == text.size() || !IsDigit(text[digits])))
        return uint32(value);
    return uint32(uint64(strtoll(std::string(text).c_str(), nullptr, 10)));
}

status_t ReadHeaderLine(LineReader& reader, const char* name, char* errorMessage) {
    std::string_view line;
    if (reader.Next(line) && AsCString(line).starts_with(g_DatabaseRecognitionString))
        return B_OK;
    SetErrorText(errorMessage,
                 "Can't read first line of database file \"%s\", expected it to start with \"%s\"",
                 name, g_DatabaseRecognitionString);
    return B_ERROR;
}

// Each total is stored as soon as it is read, even when a later check fails.
bool ReadTotals(CWKApp& app, LineReader& reader) {
    std::string_view line;
    if (!reader.Next(line))
        return false;
    std::string_view fields[5];
    SplitAtTabs(LineText(line), fields);
    if (fields[0].substr(0, kTotalsLabelCompared) != kTotalsLabel ||
        fields[1] != g_ClassifiedGenuine)
        return false;
    app.m_TotalGenuineMessages = ReadNumber(fields[2]);
    if (fields[3] != g_ClassifiedSpam)
        return false;
    app.m_TotalSpamMessages = ReadNumber(fields[4]);
    return true;
}

status_t ReadTotalsLine(CWKApp& app, LineReader& reader, const char* name, char* errorMessage) {
    if (ReadTotals(app, reader))
        return B_OK;
    SetErrorText(errorMessage,
                 "Can't read second line of database file \"%s\", expected it to list "
                 "classifications %s and %s along with their totals",
                 name, g_ClassifiedGenuine, g_ClassifiedSpam);
    return B_BAD_VALUE;
}

// Inserts the word of one line unless it is empty, longer than a word can be
// or has no counts. Fails only for a word that is already present.
status_t AddWordLine(CWKApp& app, std::string_view line, const char* name, char* errorMessage) {
    std::string_view fields[4];
    SplitAtTabs(LineText(line), fields);
    const std::string_view word = fields[0];
    const StatisticsStruct statistics = {ReadNumber(fields[1]), ReadNumber(fields[2]),
                                         ReadNumber(fields[3])};
    if (word.empty() || word.size() > g_MaxWordLength ||
        (statistics.genuineCount == 0 && statistics.spamCount == 0))
        return B_OK;

    // A file written by this program is in map order, so every word is
    // appended in constant time.
    if (!app.m_WordMap.AppendUnindexed(word, statistics)) {
        SetErrorText(errorMessage,
                     "Error while inserting word \"%s\" from database \"%s\", perhaps it is a "
                     "duplicate",
                     std::string(word).c_str(), name);
        return B_BAD_VALUE;
    }
    app.m_WordCount++;
    if (statistics.age < app.m_OldestAge)
        app.m_OldestAge = statistics.age;
    return B_OK;
}

status_t ReadWordLines(CWKApp& app, LineReader& reader, const char* name, char* errorMessage) {
    std::string_view line;
    while (reader.Next(line)) {
        const status_t status = AddWordLine(app, line, name, errorMessage);
        if (status != B_OK)
            return status;
    }
    if (reader.Error() == 0)
        return B_OK;
    SetErrorText(errorMessage, "Error while reading words and statistics from database file \"%s\"",
                 name);
    return StatusFromErrno(reader.Error());
}

// The profile that the file's attribute names; a file without the attribute,
// or on a volume without attributes, is Classic's. A name that this program
// does not know fails, so that such a database is never read with the wrong
// rules.
// The profile attribute of the file at path; false when there is none.
bool ReadProfileAttribute(const char* path, BString* profile) {
    BNode node(path);
    return node.InitCheck() == B_OK &&
           node.ReadAttrString(g_DatabaseProfileAttribute, profile) == B_OK;
}

status_t ReadDatabaseProfile(CWKApp& app, const char* name, char* errorMessage) {
    BString profile;
    if (!ReadProfileAttribute(name, &profile))
        profile = g_ClassifierProfileNames[Classic];
    for (int32 index = 0; index < g_ClassifierProfileCount; index++) {
        if (profile == g_ClassifierProfileNames[index]) {
            app.m_DatabaseProfile = ClassifierProfiles(index);
            return B_OK;
        }
    }
    SetErrorText(errorMessage,
                 "Database file \"%s\" was trained with the classifier profile \"%s\", which this "
                 "program does not know",
                 name, profile.String());
    return B_BAD_VALUE;
}

status_t ReadDatabase(CWKApp& app, char* errorMessage) {
    status_t status = app.LockDatabase(errorMessage);
    if (status != B_OK)
        return status;
    app.MakeDatabaseEmpty();
    app.m_DatabaseHasChanged = false;
    const char* name = app.m_DatabaseFileName.String();
    int fd = -1;
    off_t size = 0;
    status = OpenForReading(name, fd, size, errorMessage);
    if (status != B_OK)
        return status;
    const std::unique_ptr<const int, DescriptorCloser> closer(&fd);

    status = ReadDatabaseProfile(app, name, errorMessage);
    if (status != B_OK)
        return status;
    LineReader reader(fd, kLineBufferSize);
    status = ReadHeaderLine(reader, name, errorMessage);
    if (status == B_OK)
        status = ReadTotalsLine(app, reader, name, errorMessage);
    if (status == B_OK) {
        // The index is made once, for the words that a file of this size
        // usually holds.
        app.m_WordMap.Reserve(size_t(size) / kTypicalWordLineLength);
        status = ReadWordLines(app, reader, name, errorMessage);
        // Part of the words would look like a loaded database that a later
        // save writes over the whole one; an empty store is read again.
        if (status == B_OK)
            app.m_WordMap.IndexLoadedWords();
        else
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

// The two header lines, line 1 with the time of the save.
std::string HeaderLines(const CWKApp& app) {
    char savedOn[64];
    const time_t now = time(nullptr);
    if (ctime_r(&now, savedOn) == nullptr)
        strcpy(savedOn, "\n");
    char header[1024];
    const int length = snprintf(
        header, sizeof header,
        "%s V1 (word, age, genuine count, spam count)\tWritten by ChaffwickServer %s\tCompiled "
        "on %s at %s\tThis file saved on %sClassifications and total messages:\t%s\t%lu\t%s\t%lu\n",
        g_DatabaseRecognitionString, CHAFFWICK_REVISION, __DATE__, __TIME__, savedOn,
        g_ClassifiedGenuine, (unsigned long)app.m_TotalGenuineMessages, g_ClassifiedSpam,
        (unsigned long)app.m_TotalSpamMessages);
    return std::string(header, std::min(size_t(std::max(length, 0)), sizeof header - 1));
}

// The part of a word line after the word: "\t%lu\t%lu\t%lu\n" of its numbers.
struct NumbersText {
    char text[3 * 11 + 1];
    size_t length = 0;

    explicit NumbersText(const StatisticsStruct& statistics) {
        char* end = text;
        for (const uint32 number :
             {statistics.age, statistics.genuineCount, statistics.spamCount}) {
            *end++ = '\t';
            end = std::to_chars(end, std::end(text), number).ptr;
        }
        *end++ = '\n';
        length = size_t(end - text);
    }
    std::string_view View() const { return std::string_view(text, length); }
};

// The word as "%s" prints it.
std::string_view PrintedWord(const std::string& word) {
    return std::string_view(word.c_str());
}

size_t WordLineLength(const WordStore::const_iterator& entry) {
    return PrintedWord(entry->first).size() + NumbersText(entry->second).length;
}

// stdio's buffer for a file: the file system's block size, at most BUFSIZ.
size_t StdioBufferSize(int fd) {
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_blksize > 0 && info.st_blksize < BUFSIZ)
        return size_t(info.st_blksize);
    return BUFSIZ;
}

// A failed write is reported as through stdio's buffer: the block that
// could not be written went out when the line with the first byte after it
// was written, or else at the final flush. last is the latest word line
// begun, at offset lastStart, or the end when there was none.
status_t WriteFailure(const WordStore& words, const BufferedWriter& writer, size_t blockSize,
                      WordStore::const_iterator last, uint64 lastStart, const char* name,
                      char* errorMessage) {
    const status_t status = LastErrorStatus();
    const uint64 blamed = (writer.Written() / blockSize + 1) * blockSize;
    if (blamed < writer.Added() && last != words.end()) {
        while (blamed < lastStart && last != words.begin()) {
            --last;
            lastStart -= WordLineLength(last);
        }
        if (blamed >= lastStart) {
            SetErrorText(errorMessage, "Error while writing word \"%s\" to database \"%s\"",
                         last->first.c_str(), name);
            return status;
        }
    }
    SetErrorText(errorMessage, "Problems when writing to database file \"%s\"", name);
    return status;
}

// Writes the header and one line per word in order, in pieces of whole
// blocks about a megabyte long.
status_t WriteLines(const CWKApp& app, int fd, const char* name, char* errorMessage) {
    const size_t blockSize = StdioBufferSize(fd);
    BufferedWriter writer(fd, std::max(kWriteSize / blockSize, size_t(1)) * blockSize);
    const WordStore& words = app.m_WordMap;
    WordStore::const_iterator last = words.end();
    uint64 lastStart = 0;
    errno = 0;
    bool written = writer.Add(HeaderLines(app));
    for (auto entry = words.begin(); written && entry != words.end(); ++entry) {
        last = entry;
        lastStart = writer.Added();
        written =
            writer.Add(PrintedWord(entry->first)) && writer.Add(NumbersText(entry->second).View());
    }
    if (written && writer.Flush())
        return B_OK;
    return WriteFailure(words, writer, blockSize, last, lastStart, name, errorMessage);
}

// Writes the whole store into the temporary file of save and makes it reach
// the disk.
status_t WriteContents(const CWKApp& app, BPrivate::SafeSave& save, const char* name,
                       char* errorMessage) {
    status_t status = WriteLines(app, save.Descriptor(), name, errorMessage);
    if (status != B_OK)
        return status;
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

// The profile is written only for a database that is not Classic's, so that
// a Classic file stays as it always was.
status_t SetDatabaseProfile(const CWKApp& app, const char* path, const char* name,
                            char* errorMessage) {
    if (app.m_DatabaseProfile == Classic)
        return B_OK;
    BNode node(path);
    status_t status = node.InitCheck();
    if (status == B_OK) {
        const BString profile(g_ClassifierProfileNames[app.m_DatabaseProfile]);
        status = node.WriteAttrString(g_DatabaseProfileAttribute, &profile);
    }
    if (status != B_OK)
        SetErrorText(errorMessage,
                     "Unable to set attributes (classifier profile) of database file \"%s\"", name);
    return status;
}

// A copy of the file (where the file system has no hard links) gets the
// profile of the original; without it the backup would read as Classic's.
// The bytes are what matters, so a failure here is left alone.
void CopyDatabaseProfile(const std::string& original, const char* copy) {
    BString profile;
    if (!ReadProfileAttribute(original.c_str(), &profile))
        return;
    BNode target(copy);
    if (target.InitCheck() == B_OK)
        target.WriteAttrString(g_DatabaseProfileAttribute, &profile);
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
    // type or profile is reported once they are in place. Its text stays in
    // errorMessage, which the backup and the rename fill only on failure.
    status_t typeStatus = SetDatabaseFileType(save.TemporaryPath().c_str(), name, errorMessage);
    if (typeStatus == B_OK)
        typeStatus = SetDatabaseProfile(app, save.TemporaryPath().c_str(), name, errorMessage);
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
    if (status == B_OK) {
        CopyDatabaseProfile(current, newestBackup);
        status = BPrivate::ReachSaveStep(BPrivate::SaveStep::Linked);
    }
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
