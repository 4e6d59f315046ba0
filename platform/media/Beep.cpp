/*
 * Registers event names in a text file under the user's settings. A name is checked first; then
 * the directory is made, the lock taken, and the list read, searched and, for a new name, replaced
 * whole. The lock covers both the read and the write, so that two programs adding names at once do
 * not drop each other's.
 */
#include "Beep.h"

#include <Directory.h>
#include <FileLock.h>
#include <FindDirectory.h>
#include <Path.h>
#include <SafeSave.h>
#include <Utf8Text.h>
#include <WholeFile.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr const char* kSoundsLeaf = "/Chaffwick/sounds";
constexpr const char* kEventsLeaf = "/beep_events";
constexpr const char* kLockLeaf = "/beep_events.lock";
constexpr size_t kMaximumNameLength = 255;
// A list of names is small; a bound on what a read may allocate.
constexpr size_t kEventsLimit = 4 * 1024 * 1024;

bool IsValidName(const char* name) {
    if (name == nullptr || name[0] == '\0' || strlen(name) > kMaximumNameLength)
        return false;
    for (const char* c = name; *c != '\0'; c++) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative and refuse
        // them as control characters.
        if (uint8(*c) < 0x20 || *c == 0x7f)
            return false;
    }
    return BPrivate::IsValidUtf8(name);
}

// Whether a line of the list names the event (the part before any tab).
bool ListsEvent(std::string_view events, std::string_view name) {
    while (!events.empty()) {
        size_t end = events.find('\n');
        std::string_view line = events.substr(0, end);
        // A last line without a line break is searched too: end is npos then, and the whole rest
        // is taken.
        events.remove_prefix(end == std::string_view::npos ? events.size() : end + 1);
        if (line.substr(0, line.find('\t')) == name)
            return true;
    }
    return false;
}

status_t AddEvent(const char* name) {
    BPath settings;
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &settings);
    if (status != B_OK)
        return status;
    const std::string directory = std::string(settings.Path()) + kSoundsLeaf;
    status = create_directory(directory.c_str(), 0700);
    if (status != B_OK)
        return status;
    BPrivate::FileLock lock((directory + kLockLeaf).c_str());
    if (lock.InitCheck() != B_OK)
        return lock.InitCheck();
    const std::string path = directory + kEventsLeaf;
    std::string events;
    status = BPrivate::ReadWholeFile(path.c_str(), kEventsLimit, &events);
    // A missing file counts as an empty list. Other failures stop here, since writing back a list
    // that was not read would lose its names.
    if (status != B_OK && status != B_ENTRY_NOT_FOUND)
        return status;
    if (ListsEvent(events, name))
        return B_OK;
    // If the last line lacks its line break, adding "Pong" after "Ping" would make one event,
    // "PingPong".
    if (!events.empty() && events.back() != '\n')
        events += '\n';
    events += std::string(name) + "\n";
    return BPrivate::ReplaceWholeFile(path.c_str(), events, BPrivate::kPrivateFileMode);
}

} // namespace

status_t add_system_beep_event(const char* eventName, uint32 /*flags*/) {
    if (!IsValidName(eventName))
        return B_BAD_VALUE;
    try {
        return AddEvent(eventName);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}
