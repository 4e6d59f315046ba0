#include "SharedMimeInfo.h"

#include "PublishedFile.h"
#include "SnifferRule.h"

#include <FindDirectory.h>
#include <Path.h>
#include <Utf8Text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kUpdateProgram = "update-mime-database";
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
// A rule of several expressions becomes nested matches, one level per
// expression; beyond this many elements the magic is left out.
constexpr size_t kMaximumMatches = 256;

using BPrivate::SnifferExpression;
using BPrivate::SnifferPattern;
using BPrivate::SnifferRule;

// Text for an XML attribute value or element content.
std::string XmlEscaped(std::string_view text) {
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

constexpr std::string_view kReplacementCharacter = "\xef\xbf\xbd";

// U+FFFE and U+FFFF, which XML does not allow.
bool IsNonCharacter(std::string_view character) {
    return character == "\xef\xbf\xbe" || character == "\xef\xbf\xbf";
}

// A comment as XML holds it: control characters become a space (tab and
// line feed stay), bytes that are not UTF-8 and the characters that XML does
// not allow become U+FFFD.
std::string XmlText(std::string_view text) {
    std::string result;
    for (size_t at = 0; at < text.size();) {
        size_t length = BPrivate::Utf8CharacterLength(text, at);
        std::string_view character = text.substr(at, std::max<size_t>(length, 1));
        at += character.size();
        uint8 c = uint8(character[0]);
        if (length == 0 || IsNonCharacter(character))
            result += kReplacementCharacter;
        else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            result += ' ';
        else
            result += character;
    }
    return XmlEscaped(result);
}

// A string value of a match: printable ASCII as it is (except the
// backslash), every other byte as a three-digit octal escape, which
// update-mime-database reads back.
std::string MagicValue(std::string_view bytes) {
    std::string result;
    for (char c : bytes) {
        uint8 byte = uint8(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            result += c;
            continue;
        }
        char escape[5] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)),
                          char('0' + (byte & 7)), '\0'};
        result += escape;
    }
    return XmlEscaped(result);
}

std::string MagicMask(std::string_view mask) {
    static const char kDigits[] = "0123456789abcdef";
    std::string result = "0x";
    for (char c : mask) {
        result += kDigits[uint8(c) >> 4];
        result += kDigits[uint8(c) & 0xf];
    }
    return result;
}

std::string MatchStart(const SnifferPattern& pattern) {
    std::string offset = std::to_string(pattern.rangeStart);
    if (pattern.rangeEnd != pattern.rangeStart)
        offset += ":" + std::to_string(pattern.rangeEnd);
    std::string element = "<match type=\"string\" offset=\"" + offset + "\" value=\"" +
                          MagicValue(pattern.bytes) + "\"";
    if (!pattern.mask.empty())
        element += " mask=\"" + MagicMask(pattern.mask) + "\"";
    return element;
}

// The matches for the expressions from index on: each pattern of the first
// holds the matches of the rest, since all expressions must match.
void AppendMatches(const std::vector<SnifferExpression>& expressions, size_t index,
                   const std::string& indent, std::string* xml) {
    const bool last = index + 1 == expressions.size();
    for (const SnifferPattern& pattern : expressions[index].patterns) {
        *xml += indent + MatchStart(pattern);
        if (last) {
            *xml += "/>\n";
            continue;
        }
        *xml += ">\n";
        AppendMatches(expressions, index + 1, indent + "  ", xml);
        *xml += indent + "</match>\n";
    }
}

bool MagicCanSay(const SnifferRule& rule) {
    size_t matches = 0;
    size_t combinations = 1;
    for (const SnifferExpression& expression : rule.expressions) {
        if (expression.ignoreCase)
            return false;
        combinations *= expression.patterns.size();
        matches += combinations;
        if (combinations > kMaximumMatches || matches > kMaximumMatches)
            return false;
    }
    return true;
}

std::string MagicElement(const std::string& ruleText) {
    SnifferRule rule;
    if (BPrivate::ParseSnifferRule(ruleText.c_str(), &rule) != B_OK || !MagicCanSay(rule))
        return "";
    std::string xml =
        "    <magic priority=\"" + std::to_string(std::lround(rule.priority * 100.0)) + "\">\n";
    AppendMatches(rule.expressions, 0, "      ", &xml);
    return xml + "    </magic>\n";
}

status_t SharedMimeDirectory(std::string* directory) {
    BPath data;
    status_t status = find_directory(B_USER_DATA_DIRECTORY, &data);
    if (status == B_OK)
        *directory = std::string(data.Path()) + "/mime";
    return status;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The program's path in the directories of $PATH; empty when it is not there.
std::string FindProgram(const char* name) {
    const char* variable = getenv("PATH");
    return BPrivate::FirstInFolders(variable != nullptr ? variable : kDefaultSearchPath, name,
                                    IsExecutableFile);
}

// Runs program with the one argument and waits for it, without a shell.
// Its standard input and output are /dev/null: the standard output of a
// command-line program is for its results.
status_t RunProgram(const std::string& program, const std::string& argument) {
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return StatusFromErrno();
    const char* arguments[] = {program.c_str(), argument.c_str(), nullptr};
    pid_t child = fork();
    if (child == 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        execv(program.c_str(), const_cast<char* const*>(arguments));
        _exit(127);
    }
    status_t status = child < 0 ? StatusFromErrno() : B_OK;
    close(null);
    if (status != B_OK)
        return status;
    int result;
    while (waitpid(child, &result, 0) < 0) {
        if (errno != EINTR)
            return StatusFromErrno();
    }
    return WIFEXITED(result) && WEXITSTATUS(result) == 0 ? B_OK : B_ERROR;
}

} // namespace

namespace BPrivate {

std::string SharedMimePackageText(const std::vector<PublishedType>& types) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                      "shared-mime-info\">\n";
    for (const PublishedType& type : types) {
        xml += "  <mime-type type=\"" + XmlEscaped(type.type) + "\">\n";
        if (!type.comment.empty())
            xml += "    <comment>" + XmlText(type.comment) + "</comment>\n";
        xml += MagicElement(type.snifferRule);
        xml += "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

status_t UpdateSharedMimePackage(const std::vector<PublishedType>& types) {
    std::string directory;
    status_t status = SharedMimeDirectory(&directory);
    if (status != B_OK)
        return status;
    const std::string package = SharedMimePackageText(types);
    const std::string relative = std::string("packages/") + kSharedMimePackageName;
    const bool publish = !types.empty() && !IsInstalledSystemWide("mime/" + relative);
    bool changed;
    status =
        UpdatePublishedFile(directory + "/" + relative, publish ? &package : nullptr, &changed);
    if (status != B_OK || !changed)
        return status;
    std::string program = FindProgram(kUpdateProgram);
    return program.empty() ? B_OK : RunProgram(program, directory);
}

} // namespace BPrivate
