// What each tokenize and scoring mode and each classifier profile does, in
// the words that follow its name in the window's pop-up menus.
#pragma once

#include "ClassifierProfiles.h"
#include "ScoringModes.h"
#include "WordSet.h"

// Indexed by TokenizeModes and ScoringModes; each begins with " - ".
extern const char* const g_TokenizeModeDescriptions[g_TokenizeModeCount];
extern const char* const g_ScoringModeDescriptions[g_ScoringModeCount];
// Indexed by ClassifierProfiles; each begins with " - ".
extern const char* const g_ClassifierProfileDescriptions[g_ClassifierProfileCount];
