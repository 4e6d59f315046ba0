// The methods of combining word probabilities into a spam ratio.
#pragma once

#include <SupportDefs.h>

enum ScoringModes : int32 {
    Robinson = 0,
    ChiSquared,
};

constexpr int32 g_ScoringModeCount = 2;

// "Robinson", "ChiSquared", in the order of ScoringModes.
extern const char* const g_ScoringModeNames[g_ScoringModeCount];
