// The classifier profiles: which rules of tokenizing and scoring a database
// is trained and read with. Classic is the tokenize and scoring modes alone;
// Precise reads header words only from a few fields, each word tagged with
// its field, keeps the case of words, and scores every word that leans far
// enough from the middle.
#pragma once

#include <SupportDefs.h>

enum ClassifierProfiles : int32 {
    Classic = 0,
    Precise,
};

constexpr int32 g_ClassifierProfileCount = 2;

// "Classic", "Precise", in the order of ClassifierProfiles.
extern const char* const g_ClassifierProfileNames[g_ClassifierProfileCount];
