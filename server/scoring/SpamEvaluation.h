// The spam ratio of one message: word probabilities from the word store,
// combined over the most telling words.
#pragma once

#include "ClassifierProfiles.h"
#include "EvaluationFields.h"
#include "WordSet.h"
#include "WordStore.h"

#include <SupportDefs.h>

#include <string>
#include <vector>

class BMessage;
class CWKApp;

// One word of a message under evaluation: its spam probability and the word
// as held in the message's WordSet (not a copy). As a function object it is
// the heap's order: a is less extreme than b when its probability lies nearer
// to 0.5, so the most extreme record is on top.
struct WordAndRatioStruct {
    double probability;
    const std::string* word;

    bool operator()(const WordAndRatioStruct& a, const WordAndRatioStruct& b) const;
};

// The number of messages of a class as a divisor: an empty class counts one.
double TotalOrOne(uint32 total);

// A word's spam probability from its counts and the two totals (each at
// least one), leaning towards 0.5 for words seen rarely, by the rule of the
// profile.
double WordProbability(const StatisticsStruct& statistics, double genuineTotal, double spamTotal,
                       ClassifierProfiles profile = Classic);

// The probability that a chi-squared variable with the given even degrees of
// freedom is at least chiSquared; -1.0 for odd degrees of freedom.
double ChiSquaredProbability(double chiSquared, int degreesOfFreedom);

// The database record of every word of a message, in the order of its
// WordSet; NULL for a word that the database does not hold.
using WordRecords = std::vector<const StatisticsStruct*>;

// Looks every word up in the word database, once.
WordRecords FindWordRecords(const CWKApp& app, const WordSet& words);

// Scores the words of one message with their records, as EvaluatePositionIO
// does once it has them: adds the words used, their probabilities and the
// spam ratio to replyMessage. optionalFileName is only used in error texts.
status_t EvaluateWords(const CWKApp& app, const WordSet& words, const WordRecords& records,
                       const char* optionalFileName, BMessage* replyMessage, char* errorMessage);
