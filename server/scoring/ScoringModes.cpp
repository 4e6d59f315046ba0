/*
 * Holds the scoring modes' display names, indexed by their ScoringModes value.
 */
#include "ScoringModes.h"

const char* const g_ScoringModeNames[g_ScoringModeCount] = {"Robinson", "ChiSquared"};
