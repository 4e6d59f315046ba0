// Takes arbitrary bytes as a sniffer rule, a type's description and the
// program's path, and makes what the desktop reads of them: the shared MIME
// package and a desktop entry. Nothing may crash, and nothing from the input
// may break out of its place: the package is UTF-8 that XML allows, and the
// desktop entry keeps its seven lines.
#include <DesktopEntry.h>
#include <SharedMimeInfo.h>
#include <SnifferRule.h>
#include <Utf8Text.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether text holds a control character other than the allowed ones.
bool HoldsOtherControls(const std::string& text, const char* allowed) {
    return std::any_of(text.begin(), text.end(), [&](char c) {
        return (uint8_t(c) < 0x20 && (c == '\0' || strchr(allowed, c) == nullptr)) || c == 0x7f;
    });
}

// U+FFFE and U+FFFF, which XML does not allow.
bool HoldsXmlNonCharacters(const std::string& text) {
    return text.find("\xef\xbf\xbe") != std::string::npos ||
           text.find("\xef\xbf\xbf") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string rule = input.substr(0, input.find('\0'));

    BPrivate::SnifferRule parsed;
    std::string error;
    if (BPrivate::ParseSnifferRule(rule.c_str(), &parsed, &error) == B_OK) {
        if (parsed.expressions.empty() || parsed.priority < 0.0 || parsed.priority > 1.0)
            abort();
    } else if (error.empty()) {
        abort();
    }

    BPrivate::PublishedType type;
    type.type = "text/x-fuzz";
    type.comment = input;
    type.snifferRule = rule;
    const std::string package = BPrivate::SharedMimePackageText({type});
    if (!BPrivate::IsValidUtf8(package) || HoldsOtherControls(package, "\t\n") ||
        HoldsXmlNonCharacters(package))
        abort();

    std::string entry;
    if (BPrivate::DesktopEntryText("application/x-vnd.fuzz", input, {"text/x-fuzz"}, &entry) ==
        B_OK) {
        if (std::count(entry.begin(), entry.end(), '\n') != 7 || !BPrivate::IsValidUtf8(entry) ||
            HoldsOtherControls(entry, "\n"))
            abort();
    }
    return 0;
}
