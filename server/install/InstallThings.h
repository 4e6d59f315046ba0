// Preparing the system for the classification data: attribute indices, the
// e-mail attribute descriptions, the database file type, the file types that
// the program opens and the names of the sound events that a spam filter
// plays (CWKApp::InstallThings).
#pragma once

#include <SharedMimeInfo.h>

#include <string>
#include <vector>

extern const char* const g_BeepGenuine; // "Chaffbell-Genuine"
extern const char* const g_BeepSpam;    // "Chaffbell-Spam"

// The database file type as the desktop sees it: its comment, its sniffer
// rule and the program as its preferred application.
BPrivate::PublishedType DatabaseTypeForDesktop();

// The types that the program opens: database files and e-mail messages.
std::vector<std::string> OpenedTypes();
