// Constants of the database file format.
#pragma once

extern const char* const g_DatabaseRecognitionString; // "Spam Database File"
extern const char* const g_BackupSuffix;              // ".backup %d"
extern const char* const g_CWKDatabaseFileMIMEType;
// The string attribute of a database file that names the classifier profile
// it was trained with; a file without it is Classic's.
extern const char* const g_DatabaseProfileAttribute; // "Chaffwick:Profile"
// The class texts, also those of the classification attribute; defined here
// so that the scripting client, which links none of the server, shares them.
inline constexpr const char* g_ClassifiedGenuine = "Genuine";
inline constexpr const char* g_ClassifiedSpam = "Spam";
