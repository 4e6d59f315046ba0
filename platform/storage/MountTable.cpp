/*
 * Turns the kernel's mount list into one entry per mounted device. ReadMountedVolumes reads the
 * text, ParseMountInfo makes an entry of each well-formed line, and VolumesOfMounts picks one
 * mount for each device number. The parsing helpers work on views into the text, which must stay
 * alive until Unescape has copied the strings out.
 */
#include "MountTable.h"

#include "WholeFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <new>
#include <utility>

namespace {

constexpr const char* kMountInfoPath = "/proc/self/mountinfo";
// Far more than any mount table; a bound on what is read.
constexpr size_t kMountInfoLimit = 64 * 1024 * 1024;

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The bound includes the size itself, so a trailing space gives a last empty field and an
    // empty line gives one empty field.
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

template <typename Number> bool ParseNumber(std::string_view text, Number* value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, *value);
    // The whole text must be used up, so "12x" fails although value may already hold 12. Numbers
    // too large for the type fail through ec.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 3 < text.size() && IsOctalDigit(text[i + 1]) &&
            IsOctalDigit(text[i + 2]) && IsOctalDigit(text[i + 3])) {
            // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, a space. A value above 255, such as
            // "\400", stays as written.
            int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
            if (value <= 0xff) {
                result += char(value);
                // The loop's own step skips the fourth character. Decoded characters are not
                // looked at again, so "\134040" becomes a backslash and "040", not a space.
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

bool ParseDevice(std::string_view text, uint32* major, uint32* minor) {
    size_t colon = text.find(':');
    return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), major) &&
           ParseNumber(text.substr(colon + 1), minor);
}

// "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE
// SUPER-OPTIONS".
bool ParseLine(std::string_view line, BPrivate::MountEntry* entry) {
    std::vector<std::string_view> fields = SplitFields(line);
    // Six fixed fields, the "-" and the three fields after it make ten; the optional fields may be
    // absent.
    if (fields.size() < 10)
        return false;
    int32 parent;
    if (!ParseNumber(fields[0], &entry->mountId) || entry->mountId < 0 ||
        entry->mountId == INT32_MAX || !ParseNumber(fields[1], &parent) ||
        !ParseDevice(fields[2], &entry->major, &entry->minor))
        return false;
    // The search starts after the fixed fields, so a "-" among them is not taken for the
    // separator. When none is found the distance to the end is 0 and the line is refused.
    auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    if (fields.end() - separator < 4)
        return false;
    entry->root = Unescape(fields[3]);
    entry->mountPoint = Unescape(fields[4]);
    entry->fileSystem = Unescape(separator[1]);
    entry->source = Unescape(separator[2]);
    return !entry->mountPoint.empty() && entry->mountPoint[0] == '/';
}

} // namespace

namespace BPrivate {

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // On a last line without a newline, end is npos and substr takes the rest. The view stays
        // valid after remove_prefix, which moves text's start and not the characters.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        MountEntry entry;
        // A line that does not parse is skipped, and the entry it may have partly filled is
        // dropped with it.
        if (ParseLine(line, &entry))
            mounts.push_back(std::move(entry));
    }
    return mounts;
}

std::vector<MountEntry> VolumesOfMounts(const std::vector<MountEntry>& mounts) {
    // The map points into mounts, which must not change until the chosen entries are copied out
    // below.
    std::map<std::pair<uint32, uint32>, const MountEntry*> chosen;
    for (const MountEntry& mount : mounts) {
        auto [place, inserted] = chosen.try_emplace({mount.major, mount.minor}, &mount);
        // The first mount of a device is kept unless it shows a subdirectory and a later one shows
        // the root. With roots "/srv", "/" and "/" in that order, the second is chosen.
        if (!inserted && place->second->root != "/" && mount.root == "/")
            place->second = &mount;
    }
    std::vector<MountEntry> volumes;
    for (const auto& [device, mount] : chosen)
        volumes.push_back(*mount);
    // The map runs in order of device number, so the result is put in order of mount id.
    std::sort(volumes.begin(), volumes.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountId < b.mountId; });
    return volumes;
}

status_t ReadMountedVolumes(std::vector<MountEntry>* volumes) {
    try {
        std::string text;
        status_t status = ReadWholeFile(kMountInfoPath, kMountInfoLimit, &text);
        // volumes is assigned after the whole list has been built, so a failed read leaves the
        // caller's list as it was.
        if (status == B_OK)
            *volumes = VolumesOfMounts(ParseMountInfo(text));
        return status;
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}

} // namespace BPrivate
