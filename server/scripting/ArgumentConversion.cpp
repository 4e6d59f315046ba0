/*
 * Sorts typed text into a bool, an int32 or a string and stores it in a BMessage. Convert picks
 * the type and AddValue adds the matching field; both public adders go through this pair, and the
 * path variant differs only for text that stays a string. No state is kept between calls.
 */
#include "ArgumentConversion.h"

#include "PropertyTable.h"

#include <AppDefs.h>
#include <Message.h>

#include <cstdint>
#include <cstdlib>
#include <strings.h>

namespace {

enum class ConvertedKind { Bool, Int32, String };

// The defaults stand for a string. The text itself is not held here, so AddValue needs it passed
// alongside.
struct ConvertedValue {
    ConvertedKind kind = ConvertedKind::String;
    bool boolValue = false;
    int32 intValue = 0;
};

// The whole text as a number, or false when strtol stops before its end.
// Trailing white space is not read by strtol, so such a text is no number.
bool ReadWholeNumber(const char* text, int32* value) {
    char* end = nullptr;
    // Base 0 also takes prefixes: "0x10" gives 16 and "010" gives 8.
    const long number = strtol(text, &end, 0);
    if (*end != 0)
        return false;
    // Where long has 64 bits, "3000000000" is held to 2147483647 here; where it has 32, strtol has
    // already stopped at that limit.
    if (number > INT32_MAX)
        *value = INT32_MAX;
    else if (number < INT32_MIN)
        *value = INT32_MIN;
    else
        *value = int32(number);
    return true;
}

ConvertedValue Convert(const char* text) {
    ConvertedValue value;
    if (strcasecmp(text, "yes") == 0 || strcasecmp(text, "true") == 0) {
        value.kind = ConvertedKind::Bool;
        value.boolValue = true;
    } else if (strcasecmp(text, "no") == 0 || strcasecmp(text, "false") == 0) {
        value.kind = ConvertedKind::Bool;
    } else if (ReadWholeNumber(text, &value.intValue)) {
        value.kind = ConvertedKind::Int32;
    }
    return value;
}

status_t AddValue(BMessage* message, const char* name, const ConvertedValue& value,
                  const char* text) {
    switch (value.kind) {
    case ConvertedKind::Bool:
        return message->AddBool(name, value.boolValue);
    case ConvertedKind::Int32:
        return message->AddInt32(name, value.intValue);
    case ConvertedKind::String:
        break;
    }
    return message->AddString(name, text);
}

} // namespace

uint32 CommandForWord(const char* word) {
    const CommandSpelling* spelling = FindCommandWord(word);
    return spelling != nullptr ? spelling->command : uint32(B_EXECUTE_PROPERTY);
}

status_t AddConvertedValue(BMessage* message, const char* name, const char* text) {
    return AddValue(message, name, Convert(text), text);
}

status_t AddConvertedPathValue(BMessage* message, const char* name, const char* text,
                               const char* directory) {
    const ConvertedValue value = Convert(text);
    // A file named "12" or "yes" is therefore added as a number or bool, while "./12" stays a
    // string and is joined to directory.
    if (value.kind != ConvertedKind::String)
        return AddValue(message, name, value, text);
    return message->AddString(name, AbsolutePathName(text, directory).c_str());
}

bool TakesPathName(uint32 propertyNumber) {
    return PropertyValueKind(propertyNumber) == ValueKind::PathName;
}

std::string AbsolutePathName(const char* path, const char* directory) {
    if (path[0] == 0 || path[0] == '/' || directory == nullptr || directory[0] == 0)
        return path;
    // The test above guarantees a non-empty directory, which back() requires.
    std::string absolute = directory;
    if (absolute.back() != '/')
        absolute += '/';
    return absolute + path;
}
