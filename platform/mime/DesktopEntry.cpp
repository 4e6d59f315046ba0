#include "DesktopEntry.h"

#include "PublishedFile.h"

#include <FindDirectory.h>
#include <Path.h>
#include <Utf8Text.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kVendorPrefix = "x-vnd.";
constexpr const char* kEntrySuffix = ".desktop";

// A value of type string: backslash and the control characters that it
// may hold are escaped; the other control characters cannot be written.
bool AppendStringValue(std::string_view text, std::string* value) {
    for (char c : text) {
        switch (c) {
        case '\\':
            *value += "\\\\";
            break;
        case '\n':
            *value += "\\n";
            break;
        case '\t':
            *value += "\\t";
            break;
        case '\r':
            *value += "\\r";
            break;
        default:
            if (uint8(c) < 0x20 || c == 0x7f)
                return false;
            *value += c;
        }
    }
    return BPrivate::IsValidUtf8(text);
}

// One argument of Exec, quoted whole: inside the quotes '"', '`', '$' and
// '\' get a backslash; '%' is doubled to stay clear of the field codes.
// The string escapes come on top, so a backslash ends up as four.
std::string QuotedExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// The name shown for the application: the signature's last dotted part.
std::string ApplicationName(std::string_view signature) {
    size_t start = signature.find_last_of("./");
    return std::string(start == std::string_view::npos ? signature : signature.substr(start + 1));
}

// The running program, as /proc names it.
status_t ExecutablePath(std::string* path) {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length < 0)
        return StatusFromErrno();
    if (size_t(length) >= sizeof buffer)
        return B_NAME_TOO_LONG;
    path->assign(buffer, size_t(length));
    return B_OK;
}

} // namespace

namespace BPrivate {

std::string DesktopEntryFileName(const char* signature) {
    std::string_view name = signature;
    size_t slash = name.find('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.starts_with(kVendorPrefix))
        name.remove_prefix(strlen(kVendorPrefix));
    std::string file;
    for (char c : name)
        file += isalnum(uint8(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
    if (file.empty() || file[0] == '.' || isdigit(uint8(file[0])))
        file.insert(0, "_");
    return file + kEntrySuffix;
}

std::string DesktopIconName(const char* signature) {
    std::string name = DesktopEntryFileName(signature);
    return name.erase(name.size() - strlen(kEntrySuffix));
}

status_t DesktopEntryText(const char* signature, const std::string& executable,
                          const std::vector<std::string>& types, std::string* text) {
    std::string name;
    std::string exec;
    if (!AppendStringValue(ApplicationName(signature), &name) ||
        !AppendStringValue(QuotedExecArgument(executable) + " --open %F", &exec))
        return B_BAD_VALUE;
    std::string mimeTypes;
    for (const std::string& type : types) {
        // Types are MIME tokens, which hold no ';' or '\'.
        if (!AppendStringValue(type, &mimeTypes))
            return B_BAD_VALUE;
        mimeTypes += ';';
    }
    *text = "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=" +
            name + "\nExec=" + exec + "\nIcon=" + DesktopIconName(signature) +
            "\nMimeType=" + mimeTypes + "\nTerminal=false\n";
    return B_OK;
}

status_t UpdateDesktopEntry(const char* signature, const std::vector<std::string>& types) {
    BPath data;
    status_t status = find_directory(B_USER_DATA_DIRECTORY, &data);
    if (status != B_OK)
        return status;
    const std::string relative = "applications/" + DesktopEntryFileName(signature);
    const std::string path = std::string(data.Path()) + "/" + relative;
    bool changed;
    if (types.empty() || IsInstalledSystemWide(relative))
        return UpdatePublishedFile(path, nullptr, &changed);
    std::string executable;
    std::string text;
    status = ExecutablePath(&executable);
    if (status == B_OK)
        status = DesktopEntryText(signature, executable, types, &text);
    if (status == B_OK)
        status = UpdatePublishedFile(path, &text, &changed);
    return status;
}

} // namespace BPrivate
