// The in-memory word statistics: one record per word, kept in unsigned byte
// order of the words.
#pragma once

#include <SupportDefs.h>

#include <map>
#include <string>

struct StatisticsStruct {
    uint32 age;          // serial number of the last message that had the word
    uint32 genuineCount; // genuine messages that had the word
    uint32 spamCount;    // spam messages that had the word
};

// std::string compares its bytes as unsigned char, a proper prefix first:
// the order of the database file and of the words view.
using WordMap = std::map<std::string, StatisticsStruct>;
