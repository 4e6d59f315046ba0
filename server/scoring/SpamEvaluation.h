// The spam ratio of one message: word probabilities from the word store,
// combined over the most telling words.
#pragma once

#include <string>

// One word of a message under evaluation: its spam probability and the word
// as held in the message's WordSet (not a copy). As a function object it is
// the heap's order: a is less extreme than b when its probability lies nearer
// to 0.5, so the most extreme record is on top.
struct WordAndRatioStruct {
    double probability;
    const std::string* word;

    bool operator()(const WordAndRatioStruct& a, const WordAndRatioStruct& b) const;
};

// The probability that a chi-squared variable with the given even degrees of
// freedom is at least chiSquared; -1.0 for odd degrees of freedom.
double ChiSquaredProbability(double chiSquared, int degreesOfFreedom);

// The reply field holding the spam ratio: "result".
extern const char* const g_ResultName;
