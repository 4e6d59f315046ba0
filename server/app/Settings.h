// Names of the settings file and of the default database.
#pragma once

extern const char* const g_SettingsFileName;        // "ChaffwickServer Settings"
extern const char* const g_DefaultDatabaseFileName; // "Chaffwick Database"
