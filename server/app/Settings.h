// The settings file's format: where it lives, its what code and its fields,
// in the order in which they are written, and the name of the database that
// the default settings give.
#pragma once

#include <SupportDefs.h>

extern const char* const g_SettingsFileName;        // "ChaffwickServer Settings"
extern const char* const g_DefaultDatabaseFileName; // "Chaffwick Database"

// The settings folder is made with this mode when a save needs it.
inline constexpr mode_t g_SettingsDirectoryMode = 0755;

inline constexpr uint32 g_SettingsWhat = FourCC('C', 'W', 'K', 'S');

inline constexpr const char* g_DatabaseFileNameField = "DatabaseFileName";
inline constexpr const char* g_ServerModeField = "ServerMode";
inline constexpr const char* g_IgnorePreviousClassificationField = "IgnorePreviousClassification";
inline constexpr const char* g_PurgeAgeField = "PurgeAge";
inline constexpr const char* g_PurgePopularityField = "PurgePopularity";
inline constexpr const char* g_ScoringModeField = "ScoringMode";
inline constexpr const char* g_TokenizeModeField = "TokenizeMode";
// Written only for a profile other than Classic, after the seven above.
inline constexpr const char* g_ClassifierProfileField = "ClassifierProfile";
