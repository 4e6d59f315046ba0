// One word's record in the word store.
#pragma once

#include <SupportDefs.h>

struct StatisticsStruct {
    uint32 age;          // serial number of the last message that had the word
    uint32 genuineCount; // genuine messages that had the word
    uint32 spamCount;    // spam messages that had the word
};
