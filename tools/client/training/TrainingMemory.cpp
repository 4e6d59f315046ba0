// Reading and appending the lines of the training memory.
#include "TrainingMemory.h"

#include "Sha256.h"
#include "UserDirectories.h"

#include <DatabaseFile.h>
#include <Errors.h>
#include <SavedFiles.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace client {

namespace {

// Keeps a record of which messages were trained, and as what, in an append-only text file mirrored
// by a map. Load must come first: it sets the database digest that TakeLine filters by and
// Remember writes, and fills the map that Find reads. Remember adds a line through Append and then
// updates the map. Since lines are never rewritten, a message's newest line for a database decides
// its class.
constexpr size_t kDigestLength = 64;
// Two digests, the longer class text and the two tabs.
constexpr size_t kLongestLine = 2 * kDigestLength + 7 + 2;

bool IsDigest(std::string_view text) {
    return text.size() == kDigestLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// True when the file is empty or its last byte ends a line.
bool EndsALine(int descriptor) {
    struct stat file = {};
    if (fstat(descriptor, &file) != 0 || file.st_size == 0)
        return true;
    char last = 0;
    // pread leaves the file offset alone. If the byte cannot be read, the answer is false, and
    // Append then adds at worst an empty line, which TakeLine drops.
    return pread(descriptor, &last, 1, file.st_size - 1) == 1 && last == '\n';
}

} // namespace

TrainingMemory::TrainingMemory(std::string path) : m_Path(std::move(path)) {}

TrainingMemory::~TrainingMemory() {
    // The descriptor is negative until Append opens the file.
    if (m_Descriptor >= 0)
        close(m_Descriptor);
}

// The file name is added even on failure, so that the caller can name the path in its message.
status_t TrainingMemory::DefaultPath(std::string* path) {
    const status_t status = ClientStateDirectory(path);
    *path += "/trained-messages";
    return status;
}

// "DIGEST\tClass\tDIGEST", exactly; anything else is no record.
void TrainingMemory::TakeLine(std::string_view line) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos)
        return;
    const std::string_view message = line.substr(0, first);
    const std::string_view kind = line.substr(first + 1, second - first - 1);
    const std::string_view database = line.substr(second + 1);
    // One file serves several databases; records of the others are passed over.
    if (!IsDigest(message) || database != m_DatabaseDigest)
        return;
    // A later line replaces an earlier one: spam followed by genuine for the same digest leaves
    // genuine.
    if (kind == g_ClassifiedSpam || kind == g_ClassifiedGenuine)
        m_Classes[std::string(message)] = kind == g_ClassifiedSpam;
}

// Read in pieces; a line longer than any record is skipped whole, and a last
// line without its newline is ignored.
status_t TrainingMemory::Load(const std::string& database) {
    // Hashing the database name gives a field of fixed length that cannot contain a tab or a
    // newline.
    m_DatabaseDigest = Sha256::HexDigest(database);
    m_Classes.clear();
    const int descriptor = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file means that nothing was trained yet, which is no error.
    if (descriptor < 0)
        return errno == ENOENT ? B_OK : StatusFromErrno();
    status_t status = B_OK;
    std::string line;
    bool overlong = false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            status = got < 0 ? StatusFromErrno() : B_OK;
            break;
        }
        std::string_view rest(buffer, size_t(got));
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            // Once set, the flag holds until the newline, however many reads that takes. With 100
            // bytes held, a piece of 40 makes 140, over the limit of 137, and the line is dropped
            // without growing further.
            overlong = overlong || line.size() + piece.size() > kLongestLine;
            if (!overlong)
                line.append(piece);
            // The unfinished piece stays in line, and the next read continues it.
            if (end == std::string_view::npos)
                break;
            if (!overlong)
                TakeLine(line);
            line.clear();
            overlong = false;
            rest.remove_prefix(end + 1);
        }
    }
    close(descriptor);
    return status;
}

std::optional<bool> TrainingMemory::Find(const std::string& messageDigest) const {
    const auto found = m_Classes.find(messageDigest);
    // No value means never trained for this database, which differs from false, trained as
    // genuine.
    if (found == m_Classes.end())
        return std::nullopt;
    return found->second;
}

status_t TrainingMemory::Remember(const std::string& messageDigest, bool spam) {
    const status_t status =
        Append(messageDigest + '\t' + (spam ? g_ClassifiedSpam : g_ClassifiedGenuine) + '\t' +
               m_DatabaseDigest + '\n');
    // The map follows the file, so Find does not report a class that could not be written.
    if (status == B_OK)
        m_Classes[messageDigest] = spam;
    return status;
}

// A line that a crash cut short is ended first, so that it spoils no other.
status_t TrainingMemory::Append(const std::string& line) {
    if (m_Descriptor < 0) {
        // Opened on first use, so that looking up alone creates no file. Reading is needed too,
        // because EndsALine looks at the last byte.
        m_Descriptor = open(m_Path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (m_Descriptor < 0)
            return StatusFromErrno();
    }
    // The lock spans both the look at the last byte and the write, so another client that takes it
    // cannot append in between.
    if (flock(m_Descriptor, LOCK_EX) != 0)
        return StatusFromErrno();
    const status_t status =
        BPrivate::WriteAll(m_Descriptor, EndsALine(m_Descriptor) ? line : '\n' + line);
    // Released by hand because the descriptor stays open for later records.
    flock(m_Descriptor, LOCK_UN);
    return status;
}

} // namespace client
