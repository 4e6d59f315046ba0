// How the Precise profile turns counts into a spam ratio. A word's
// probability compares how often it occurs in each kind of message, with a
// small count added to both, so that a word seen in two of 2,700 genuine
// messages and in none of 500 spam says little, however uneven the totals.
// Every word that leans at least g_PreciseMinimumDeviation away from 0.5
// counts, however many there are, and the chi-squared test is summed in log
// space, since with hundreds of words the closed form's e^-m underflows and
// reports no evidence at all.
#pragma once

#include "WordStore.h"

#include <SupportDefs.h>

// The count that both kinds of message are taken to have seen of any word.
constexpr double g_PreciseSmoothing = 0.05;
constexpr double g_PreciseMinimumDeviation = 0.4;
// When the strong words are evenly matched, these weaker ones decide.
constexpr double g_PreciseTieDeviation = 0.2;

// The sums of ln p and ln(1 - p) over the words of one kind of evidence.
struct PreciseEvidence {
    double logP = 0.0;
    double logQ = 0.0;
    int32 count = 0;

    void Add(double probability);
};

// genuineTotal and spamTotal are at least one.
double PreciseWordProbability(const StatisticsStruct& statistics, double genuineTotal,
                              double spamTotal);

// ln of the probability that a chi-squared variable with the given even
// degrees of freedom is at least chiSquared (ChiSquaredProbability in log
// space, the same where that one is exact). degreesOfFreedom must be even
// and positive.
double LogChiSquaredProbability(double chiSquared, int degreesOfFreedom);

// The chi-squared ratio of the strong words. When it sits at 0.5 within
// 1e-6 (strong evidence both ways, or none), the ratio of the wide words
// decides, scaled into 0.49 to 0.51; when that ties too, the ratio of their
// geometric means of p and 1 - p, scaled into 0.4999 to 0.5001.
double PreciseRatio(const PreciseEvidence& strong, const PreciseEvidence& wide);
