#include "PreciseScoring.h"

#include <algorithm>
#include <cmath>

namespace {

// Ratios this close to 0.5 are ties: the test cannot tell. A tie-break lands
// within kTieBand of 0.5, the second one within a hundredth of that, wide
// enough that a ratio printed with six digits still shows which way it went.
constexpr double kTieWidth = 1e-6;
constexpr double kTieBand = 0.01;

// The two indicators of the chi-squared test, combined: the chance that the
// words' 1 - p came from chance against the same for p.
double ChiSquaredRatio(const PreciseEvidence& evidence) {
    if (evidence.count == 0)
        return 0.5;
    const int degreesOfFreedom = 2 * evidence.count;
    const double spamChance =
        std::exp(LogChiSquaredProbability(-2.0 * evidence.logQ, degreesOfFreedom));
    const double genuineChance =
        std::exp(LogChiSquaredProbability(-2.0 * evidence.logP, degreesOfFreedom));
    return (genuineChance - spamChance + 1.0) * 0.5;
}

double GeometricMeansRatio(const PreciseEvidence& evidence) {
    if (evidence.count == 0)
        return 0.5;
    const double meanP = std::exp(evidence.logP / evidence.count);
    const double meanQ = std::exp(evidence.logQ / evidence.count);
    return meanP / (meanP + meanQ);
}

bool IsTie(double ratio) {
    return std::fabs(ratio - 0.5) <= kTieWidth;
}

} // namespace

void PreciseEvidence::Add(double probability) {
    logP += std::log(probability);
    logQ += std::log(1.0 - probability);
    count++;
}

double PreciseWordProbability(const StatisticsStruct& statistics, double genuineTotal,
                              double spamTotal) {
    const double spamRate =
        (statistics.spamCount + g_PreciseSmoothing) / (spamTotal + 2 * g_PreciseSmoothing);
    const double genuineRate =
        (statistics.genuineCount + g_PreciseSmoothing) / (genuineTotal + 2 * g_PreciseSmoothing);
    return spamRate / (spamRate + genuineRate);
}

double LogChiSquaredProbability(double chiSquared, int degreesOfFreedom) {
    // The terms e^-m m^i / i! for i below half the degrees of freedom, summed
    // relative to the largest, the one at i = floor(m) or the last; the
    // others follow from it by the ratio of neighbouring terms, m / i.
    const double m = chiSquared * 0.5;
    const int terms = degreesOfFreedom / 2;
    if (m <= 0 || terms < 1)
        return 0.0;
    const int largest = int(std::min(std::floor(m), double(terms - 1)));
    const double logLargest = -m + largest * std::log(m) - std::lgamma(largest + 1.0);
    double sum = 1.0;
    double term = 1.0;
    for (int i = largest; i > 0 && term > 1e-18; i--) {
        term *= i / m;
        sum += term;
    }
    term = 1.0;
    for (int i = largest + 1; i < terms && term > 1e-18; i++) {
        term *= m / i;
        sum += term;
    }
    return std::min(logLargest + std::log(sum), 0.0);
}

double PreciseRatio(const PreciseEvidence& strong, const PreciseEvidence& wide) {
    const double ratio = ChiSquaredRatio(strong);
    if (!IsTie(ratio))
        return ratio;
    const double wideRatio = ChiSquaredRatio(wide);
    if (!IsTie(wideRatio))
        return 0.5 + (wideRatio - 0.5) * 2 * kTieBand;
    return 0.5 + (GeometricMeansRatio(wide) - 0.5) * 2 * kTieBand * 0.01;
}
