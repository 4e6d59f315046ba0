// Constants of the database file format.
#pragma once

extern const char* const g_DatabaseRecognitionString; // "Spam Database File"
extern const char* const g_BackupSuffix;              // ".backup %d"
extern const char* const g_CWKDatabaseFileMIMEType;
extern const char* const g_ClassifiedGenuine; // "Genuine"
extern const char* const g_ClassifiedSpam;    // "Spam"
