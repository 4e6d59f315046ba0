// The scripting vocabulary of ChaffwickServer: the property names, the table
// of property-command rows (the one authority on which commands exist), what
// value each property takes, how each command is spelled, and the names of
// the suite and of the fields of a command and its reply. The dispatcher, the
// usage text, the command line and the client all read it from here; the
// fields that an evaluation adds are named beside the evaluation.
#pragma once

#include <PropertyInfo.h>

#include <span>

enum PropertyNumbersEnum {
    PN_DATABASE_FILE = 0,
    PN_SPAM,
    PN_SPAM_STRING,
    PN_GENUINE,
    PN_GENUINE_STRING,
    PN_IGNORE_PREVIOUS_CLASSIFICATION,
    PN_SERVER_MODE,
    PN_FLUSH,
    PN_PURGE_AGE,
    PN_PURGE_POPULARITY,
    PN_PURGE,
    PN_OLDEST,
    PN_EVALUATE,
    PN_EVALUATE_STRING,
    PN_RESET_TO_DEFAULTS,
    PN_INSTALL_THINGS,
    PN_TOKENIZE_MODE,
    PN_SCORING_MODE,
    PN_CLASSIFIER_PROFILE,
    PN_MAX
};

extern const char* const g_PropertyNames[PN_MAX];

// 31 rows and a terminating row whose name is null. Each row takes one
// command, except the last, ClassifierProfile, which takes get and set.
constexpr int g_ScriptingPropertyRowCount = 31;
extern property_info g_ScriptingPropertyList[g_ScriptingPropertyRowCount + 1];

// The commands that a row takes: its list up to the first zero.
std::span<const uint32> RowCommands(const property_info& row);

// The first row that takes that command, with that property name (any
// letter case); null when there is none.
property_info* FindScriptingRow(uint32 command, const char* property);

// The number of the property with that name (any letter case); -1 for none.
int32 FindPropertyNumber(const char* property);

// What the "data" of a property's set command holds, so how the command line
// converts a typed value and what the command execution requires of it.
enum class ValueKind {
    None,        // the property has no set command
    PathName,    // a string naming a file, made absolute for whoever typed it
    MessageText, // a string holding the whole text of a message, of any length
    Bool,
    Int32,
    ModeName, // a string naming one of the property's modes
};

struct PropertyValue {
    ValueKind kind;
    // What a missing string value should have been, for the error text; null
    // where the text names nothing.
    const char* description;
};

// Indexed by PropertyNumbersEnum.
extern const PropertyValue g_PropertyValues[PN_MAX];

// The kind of value of the property with that number; None for a number that
// is no property.
ValueKind PropertyValueKind(uint32 propertyNumber);

// One of the six scripting commands as it is spelled.
struct CommandSpelling {
    uint32 command;
    // The command-line word that comes before the property, matched in any
    // letter case; null for execute, whose property is typed alone.
    const char* word;
    // How a command text begins: "Get ", ... "Execute ".
    const char* verb;
};

constexpr int g_CommandCount = 6;
extern const CommandSpelling g_CommandSpellings[g_CommandCount];

// The spelling of that command code; null for a code that is none of the six.
const CommandSpelling* FindCommandSpelling(uint32 command);

// The command whose word that is (any letter case); null for any other word.
const CommandSpelling* FindCommandWord(const char* word);

// The command-line word that asks the application to quit ("quit", any
// letter case); it is no scripting command.
bool IsQuitWord(const char* word);

extern const char* const g_SuiteName; // "suite/x-vnd.quillmoss.ChaffwickServer"

// The field of a request that holds its value: "data".
extern const char* const g_DataName;
// The fields of every reply: "CommandText", "error" (int32) and "message"
// (the error text).
extern const char* const g_CommandTextName;
extern const char* const g_ErrorName;
extern const char* const g_MessageName;
// Set (bool true) on the reply to a Spam or Genuine command whose file was
// skipped as already classified so: "skipped". The reply lines do not show it.
extern const char* const g_SkippedName;
