// Scoring a message: every distinct word gets a spam probability from its
// counts, and the 150 words farthest from 0.5 are combined into the ratio by
// the scoring mode; the Precise profile combines every word that leans far
// enough (PreciseScoring).
#include "SpamEvaluation.h"

#include "CWKApp.h"
#include "ErrorText.h"
#include "ExtremeWordHeap.h"
#include "PreciseScoring.h"

#include <AsciiText.h>
#include <Message.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// A word's probability leans towards the prior 0.5 with the strength of 0.45
// messages; 0.225 is their product.
constexpr double kPriorStrength = 0.45;
constexpr double kPriorTimesStrength = 0.225;
constexpr size_t kMaximumWordsUsed = 150;
constexpr double kChiSquaredFactor = -2.0;

// The sums of ln p and ln(1 - p) over the words used. They are kept as
// running products and only folded into logarithms when a product gets small
// enough to risk underflow, and once at the end.
class LogSums {
public:
    explicit LogSums(double smallestUseable) : m_SmallestUseable(smallestUseable) {}

    void Add(double probability) {
        m_ProductP *= probability;
        m_ProductQ *= 1.0 - probability;
        FoldIfSmall(m_ProductP, m_LogP);
        FoldIfSmall(m_ProductQ, m_LogQ);
        m_Count++;
    }

    void Finish() {
        if (m_Count == 0)
            return;
        m_LogP += std::log(m_ProductP);
        m_LogQ += std::log(m_ProductQ);
        m_ProductP = 1.0;
        m_ProductQ = 1.0;
    }

    double LogP() const { return m_LogP; }
    double LogQ() const { return m_LogQ; }
    int32 Count() const { return m_Count; }

private:
    void FoldIfSmall(double& product, double& logSum) const {
        if (product < m_SmallestUseable) {
            logSum += std::log(product);
            product = 1.0;
        }
    }

    double m_SmallestUseable;
    double m_ProductP = 1.0;
    double m_ProductQ = 1.0;
    double m_LogP = 0.0;
    double m_LogQ = 0.0;
    int32 m_Count = 0;
};

// The ratio of the geometric means of p and of 1 - p.
double RobinsonRatio(const LogSums& sums) {
    if (sums.Count() == 0)
        return 0.5;
    const double meanP = std::exp(sums.LogP() / sums.Count());
    const double meanQ = std::exp(sums.LogQ() / sums.Count());
    return meanP / (meanP + meanQ);
}

// The spam and genuine indicators of the chi-squared test, combined.
double ChiSquaredRatio(const LogSums& sums) {
    if (sums.Count() == 0)
        return 0.5;
    const int degreesOfFreedom = 2 * sums.Count();
    const double r1 = ChiSquaredProbability(kChiSquaredFactor * sums.LogQ(), degreesOfFreedom);
    const double r2 = ChiSquaredProbability(kChiSquaredFactor * sums.LogP(), degreesOfFreedom);
    return ((1.0 - r1) - (1.0 - r2) + 1.0) * 0.5;
}

status_t AddWordToReply(BMessage* replyMessage, const WordAndRatioStruct& record,
                        const char* optionalFileName, char* errorMessage) {
    status_t status = replyMessage->AddString(g_WordsName, record.word->c_str());
    if (status == B_OK)
        status = replyMessage->AddFloat(g_RatiosName, float(record.probability));
    if (status != B_OK)
        SetErrorText(errorMessage, "Unable to add the words of \"%s\" to the reply message",
                     NameOrEmpty(optionalFileName));
    return status;
}

// Classic: the 150 most extreme words, combined by the scoring mode.
status_t CombineClassic(const CWKApp& app, ExtremeWordHeap& heap, const char* optionalFileName,
                        BMessage* replyMessage, double& ratio, char* errorMessage) {
    LogSums sums(app.m_SmallestUseableDouble);
    while (!heap.IsEmpty() && size_t(sums.Count()) < kMaximumWordsUsed) {
        const WordAndRatioStruct used = heap.Pop();
        sums.Add(used.probability);
        const status_t status = AddWordToReply(replyMessage, used, optionalFileName, errorMessage);
        if (status != B_OK)
            return status;
    }
    sums.Finish();
    switch (app.m_ScoringMode) {
    case Robinson:
        ratio = RobinsonRatio(sums);
        return B_OK;
    case ChiSquared:
        ratio = ChiSquaredRatio(sums);
        return B_OK;
    }
    SetErrorText(errorMessage, "Unknown scoring mode specified in settings");
    return B_BAD_VALUE;
}

// Precise: every word at least g_PreciseTieDeviation from 0.5 is evidence for
// a tie; those at least g_PreciseMinimumDeviation away decide otherwise, and
// they are the words of the reply.
status_t CombinePrecise(ExtremeWordHeap& heap, const char* optionalFileName, BMessage* replyMessage,
                        double& ratio, char* errorMessage) {
    PreciseEvidence strong;
    PreciseEvidence wide;
    while (!heap.IsEmpty()) {
        const WordAndRatioStruct used = heap.Pop();
        const double deviation = std::fabs(used.probability - 0.5);
        if (deviation < g_PreciseTieDeviation)
            break;
        wide.Add(used.probability);
        if (deviation < g_PreciseMinimumDeviation)
            continue;
        strong.Add(used.probability);
        const status_t status = AddWordToReply(replyMessage, used, optionalFileName, errorMessage);
        if (status != B_OK)
            return status;
    }
    ratio = PreciseRatio(strong, wide);
    return B_OK;
}

// A reply is where the evaluation's results go; without one there is
// nothing to evaluate for.
status_t CheckReply(const BMessage* replyMessage, const char* optionalFileName,
                    char* errorMessage) {
    if (replyMessage != nullptr)
        return B_OK;
    SetErrorText(errorMessage, "No reply message given for the evaluation of \"%s\"",
                 NameOrEmpty(optionalFileName));
    return B_BAD_VALUE;
}

} // namespace

bool WordAndRatioStruct::operator()(const WordAndRatioStruct& a,
                                    const WordAndRatioStruct& b) const {
    return std::fabs(a.probability - 0.5) < std::fabs(b.probability - 0.5);
}

double ChiSquaredProbability(double chiSquared, int degreesOfFreedom) {
    if (degreesOfFreedom % 2 != 0)
        return -1.0;
    const double m = chiSquared * 0.5;
    double term = std::exp(-m);
    double sum = term;
    for (int i = 1; i < degreesOfFreedom / 2; i++) {
        term *= m / i;
        sum += term;
    }
    return std::min(sum, 1.0);
}

// The Precise profile keeps the case of words; a word never seen in this
// case is looked up in lower case, where most of its kind are counted.
const StatisticsStruct* FindPreciseWord(const WordStore& store, const std::string& word) {
    const StatisticsStruct* statistics = store.Find(word);
    if (statistics != nullptr)
        return statistics;
    const std::string lowered = BPrivate::AsciiLowerCase(word);
    return lowered != word ? store.Find(lowered) : nullptr;
}

WordRecords FindWordRecords(const CWKApp& app, const WordSet& words) {
    WordRecords records;
    records.reserve(words.size());
    for (const std::string& word : words) {
        records.push_back(app.m_ClassifierProfile == Precise ? FindPreciseWord(app.m_WordMap, word)
                                                             : app.m_WordMap.Find(word));
    }
    return records;
}

double TotalOrOne(uint32 total) {
    return total != 0 ? double(total) : 1.0;
}

double WordProbability(const StatisticsStruct& statistics, double genuineTotal, double spamTotal,
                       ClassifierProfiles profile) {
    if (profile == Precise)
        return PreciseWordProbability(statistics, genuineTotal, spamTotal);
    const double spamFraction = statistics.spamCount / spamTotal;
    const double genuineFraction = statistics.genuineCount / genuineTotal;
    const double fractionSum = spamFraction + genuineFraction;
    const double raw = fractionSum > 0 ? spamFraction / fractionSum : 0.5;
    // Summed as doubles: the two counts of a word read from a file may add up
    // to more than 32 bits hold.
    const double count = double(statistics.genuineCount) + double(statistics.spamCount);
    return (kPriorTimesStrength + count * raw) / (kPriorStrength + count);
}

status_t EvaluateWords(const CWKApp& app, const WordSet& words, const WordRecords& records,
                       const char* optionalFileName, BMessage* replyMessage, char* errorMessage) {
    status_t status = CheckReply(replyMessage, optionalFileName, errorMessage);
    if (status != B_OK)
        return status;
    const double genuineTotal = TotalOrOne(app.m_TotalGenuineMessages);
    const double spamTotal = TotalOrOne(app.m_TotalSpamMessages);
    const ClassifierProfiles profile = app.m_ClassifierProfile;
    // One push per word and one pop per word used. In the Precise profile a
    // word without a record is no evidence, and a record that two words
    // share (a word and its lower-case fallback) counts once.
    ExtremeWordHeap heap;
    heap.Reserve(words.size());
    std::unordered_set<const StatisticsStruct*> scored;
    auto record = records.begin();
    for (const std::string& word : words) {
        const StatisticsStruct* statistics = *record++;
        if (profile == Precise && (statistics == nullptr || !scored.insert(statistics).second))
            continue;
        const double probability =
            statistics != nullptr ? WordProbability(*statistics, genuineTotal, spamTotal, profile)
                                  : 0.5;
        heap.Push(WordAndRatioStruct{probability, &word});
    }

    double ratio;
    status = profile == Precise
                 ? CombinePrecise(heap, optionalFileName, replyMessage, ratio, errorMessage)
                 : CombineClassic(app, heap, optionalFileName, replyMessage, ratio, errorMessage);
    if (status != B_OK)
        return status;

    status = replyMessage->AddFloat(g_ResultName, float(ratio));
    if (status != B_OK)
        SetErrorText(errorMessage, "Unable to add the spam ratio of \"%s\" to the reply message",
                     NameOrEmpty(optionalFileName));
    return status;
}

status_t CWKApp::EvaluatePositionIO(BPositionIO* stream, const char* optionalFileName,
                                    BMessage* replyMessage, char* errorMessage) {
    status_t status = CheckReply(replyMessage, optionalFileName, errorMessage);
    if (status != B_OK)
        return status;
    WordSet words;
    status = GetWordsFromPositionIO(stream, optionalFileName, words, errorMessage);
    if (status != B_OK)
        return status;
    return EvaluateWords(*this, words, FindWordRecords(*this, words), optionalFileName,
                         replyMessage, errorMessage);
}
