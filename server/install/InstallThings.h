// Preparing the system for the classification data: attribute indices, the
// e-mail attribute descriptions, the database file type, the file types that
// the program opens and the names of the sound events that a spam filter
// plays (CWKApp::InstallThings).
#pragma once

extern const char* const g_BeepGenuine; // "Chaffbell-Genuine"
extern const char* const g_BeepSpam;    // "Chaffbell-Spam"
