// What each tokenize and scoring mode does, in the words that follow the
// mode's name in the window's pop-up menus.
#pragma once

#include "ScoringModes.h"
#include "WordSet.h"

// Indexed by TokenizeModes and ScoringModes; each begins with " - ".
extern const char* const g_TokenizeModeDescriptions[g_TokenizeModeCount];
extern const char* const g_ScoringModeDescriptions[g_ScoringModeCount];
