// The scripting vocabulary of ChaffwickServer: the property names and the
// table of property-command rows, the one authority on which commands exist.
#pragma once

#include <PropertyInfo.h>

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
    PN_MAX
};

extern const char* const g_PropertyNames[PN_MAX];

// 30 rows and a terminating row whose name is null.
constexpr int g_ScriptingPropertyRowCount = 30;
extern property_info g_ScriptingPropertyList[g_ScriptingPropertyRowCount + 1];

// The first row with that command and property name (any letter case);
// null when there is none.
property_info* FindScriptingRow(uint32 command, const char* property);

// The number of the property with that name (any letter case); -1 for none.
int32 FindPropertyNumber(const char* property);

extern const char* const g_DataName;  // "data"
extern const char* const g_SuiteName; // "suite/x-vnd.quillmoss.ChaffwickServer"
