// The names of the reply fields that an evaluation adds, shared with those
// who print or read its reply.
#pragma once

// The spam ratio, a float.
inline constexpr const char* g_ResultName = "result";
// The words used, most extreme first, and their probabilities, in step.
inline constexpr const char* g_WordsName = "words";
inline constexpr const char* g_RatiosName = "ratios";
