// The distinct words of one message and the ways of finding them.
#pragma once

#include <SupportDefs.h>

#include <set>
#include <string>

// A word is 1 to 50 bytes; the set is in unsigned byte order.
using WordSet = std::set<std::string>;

constexpr size_t g_MaxWordLength = 50;

enum TokenizeModes : int32 {
    Whole = 0,
    PlainText,
    PlainTextAndHeader,
    AnyText,
    AnyTextAndHeader,
    AllParts,
    AllPartsAndHeader,
    JustHeader,
};

constexpr int32 g_TokenizeModeCount = 8;

// "Whole", "PlainText", ... in the order of TokenizeModes.
extern const char* const g_TokenizeModeNames[g_TokenizeModeCount];
