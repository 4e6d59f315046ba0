// Scoring in the Precise profile: word probabilities from smoothed rates,
// every word far enough from 0.5 and no others, the lower-case fallback, the
// chi-squared test in log space, and the tie-break.
#include "PreciseScoring.h"
#include "ScoringTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Numbered(const char* prefix, int number) {
    char name[32];
    snprintf(name, sizeof name, "%s%03d", prefix, number);
    return name;
}

// A message of the given body words; its header has no word of three bytes.
std::string Message(const std::vector<std::string>& words) {
    std::string text = "Subject: x\n\n";
    for (const std::string& word : words)
        text += word + " ";
    return text + "\n";
}

PreciseEvidence EvidenceOf(const std::vector<double>& probabilities) {
    PreciseEvidence evidence;
    for (double probability : probabilities)
        evidence.Add(probability);
    return evidence;
}

} // namespace

class PreciseScoringTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        m_App->m_ClassifierProfile = Precise;
    }

    EvaluationReply Evaluate(const std::vector<std::string>& words) {
        BMessage reply;
        EXPECT_EQ(EvaluateText(Message(words), &reply), B_OK) << m_ErrorText;
        return ReadEvaluationReply(reply);
    }

    float Result(const std::vector<std::string>& words) {
        const EvaluationReply reply = Evaluate(words);
        return reply.results.empty() ? -1.0f : reply.results[0];
    }
};

TEST_F(PreciseScoringTest, ProbabilitiesCompareSmoothedRatesWhateverTheTotals) {
    const struct {
        uint32 genuine, spam, genuineTotal, spamTotal;
        double probability;
    } cases[] = {
        // Seen in two of 2,750 genuine messages and in none of 500 spam: the
        // spam would have had it 0.36 times at that rate, so it says little.
        {2, 0, 2750, 500, 0.05 / 500.1 / (0.05 / 500.1 + 2.05 / 2750.1)},
        {0, 2, 2750, 500, 2.05 / 500.1 / (2.05 / 500.1 + 0.05 / 2750.1)},
        {55, 10, 2750, 500, 10.05 / 500.1 / (10.05 / 500.1 + 55.05 / 2750.1)},
        {0, 0, 10, 10, 0.5},
        {3, 0, 0, 0, 0.05 / 1.1 / (0.05 / 1.1 + 3.05 / 1.1)}, // empty totals count one
    };
    for (const auto& c : cases) {
        const StatisticsStruct statistics{0, c.genuine, c.spam};
        EXPECT_NEAR(WordProbability(statistics, TotalOrOne(c.genuineTotal), TotalOrOne(c.spamTotal),
                                    Precise),
                    c.probability, 1e-12)
            << c.genuine << "/" << c.genuineTotal << " " << c.spam << "/" << c.spamTotal;
    }
    EXPECT_LT(std::fabs(cases[0].probability - 0.5), g_PreciseMinimumDeviation);
}

TEST_F(PreciseScoringTest, EveryWordFarEnoughFromEvenCountsAndNoOther) {
    // 200 strong words, more than Classic's 150, and words that lean less.
    SetTotals(100, 100);
    std::vector<std::string> words;
    for (int i = 0; i < 200; i++) {
        words.push_back(Numbered("strong", i));
        AddWord(words.back(), 0, 0, 20);
    }
    AddWord("leaning", 0, 10, 30); // about 0.75
    AddWord("even", 0, 30, 30);
    words.insert(words.end(), {"leaning", "even", "unknown"});
    const EvaluationReply reply = Evaluate(words);
    EXPECT_EQ(reply.words.size(), 200u);
    for (const char* word : {"leaning", "even", "unknown"})
        EXPECT_EQ(std::count(reply.words.begin(), reply.words.end(), word), 0) << word;
    for (float ratio : reply.ratios)
        EXPECT_GE(std::fabs(ratio - 0.5f), float(g_PreciseMinimumDeviation));
    ASSERT_EQ(reply.results.size(), 1u);
    EXPECT_EQ(reply.results[0], 1.0f);
}

TEST_F(PreciseScoringTest, AWordUnseenInItsCaseIsLookedUpInLowerCaseOnce) {
    SetTotals(10, 10);
    AddWord("free", 0, 0, 9);
    AddWord("Money", 0, 0, 9);
    AddWord("money", 0, 9, 0);
    const EvaluationReply reply = Evaluate({"FREE", "Free", "free", "Money"});
    // FREE, Free and free share one record, which counts once; Money has a
    // record of its own, and money is not consulted for it.
    ASSERT_EQ(reply.words.size(), 2u);
    EXPECT_EQ(std::count(reply.words.begin(), reply.words.end(), "Money"), 1);
    const std::string& other = reply.words[0] == "Money" ? reply.words[1] : reply.words[0];
    EXPECT_TRUE(other == "FREE" || other == "Free" || other == "free") << other;
    EXPECT_GT(reply.ratios[0], 0.9f);
    EXPECT_GT(reply.ratios[1], 0.9f);
}

TEST_F(PreciseScoringTest, WeakerWordsBreakATieOfStrongOnesWithinTheTieBand) {
    // Strong evidence both ways puts the chi-squared ratio at 0.5; the words
    // between 0.2 and 0.4 from even decide, as a ratio within 0.01 of 0.5.
    SetTotals(100, 100);
    std::vector<std::string> strong;
    for (int i = 0; i < 60; i++) {
        strong.push_back(Numbered("spam", i));
        AddWord(strong.back(), 0, 0, 50);
        strong.push_back(Numbered("genuine", i));
        AddWord(strong.back(), 0, 50, 0);
    }
    AddWord("spammish", 0, 10, 40); // 0.8
    AddWord("genuinish", 0, 40, 10);
    const float tie = Result(strong);
    EXPECT_NEAR(tie, 0.5f, 1e-6f);

    std::vector<std::string> leaningSpam = strong;
    leaningSpam.push_back("spammish");
    std::vector<std::string> leaningGenuine = strong;
    leaningGenuine.push_back("genuinish");
    const float spam = Result(leaningSpam);
    const float genuine = Result(leaningGenuine);
    EXPECT_GT(spam, 0.5f);
    EXPECT_LT(genuine, 0.5f);
    EXPECT_LE(spam - 0.5f, 1e-2f);
    EXPECT_LE(0.5f - genuine, 1e-2f);
}

TEST(PreciseRatioTest, TiesFallToTheWideWordsThenToTheirGeometricMeans) {
    const PreciseEvidence none;
    EXPECT_EQ(PreciseRatio(none, none), 0.5);
    // A clear verdict of the strong words stands, whatever the wide ones say.
    const PreciseEvidence spam = EvidenceOf(std::vector<double>(20, 0.99));
    EXPECT_GT(PreciseRatio(spam, EvidenceOf({0.01, 0.01})), 0.99);
    // Strong words at odds: the wide ones lean to spam.
    std::vector<double> atOdds(200, 0.999);
    atOdds.insert(atOdds.end(), 200, 0.001);
    const PreciseEvidence tied = EvidenceOf(atOdds);
    std::vector<double> wideSpam = atOdds;
    wideSpam.insert(wideSpam.end(), 30, 0.75);
    const double leaning = PreciseRatio(tied, EvidenceOf(wideSpam));
    EXPECT_GT(leaning, 0.5);
    EXPECT_LE(leaning - 0.5, 1e-2);
    // Symmetric evidence is even.
    EXPECT_NEAR(PreciseRatio(tied, tied), 0.5, 1e-12);
}

TEST(LogChiSquaredTest, AgreesWithTheClosedFormWhereThatIsExact) {
    const struct {
        double chiSquared;
        int degreesOfFreedom;
    } cases[] = {{0.5, 2},     {3.0, 4},     {10.0, 10},     {40.0, 20}, {100.0, 150},
                 {300.0, 300}, {600.0, 400}, {1000.0, 1000}, {1.0, 300}};
    for (const auto& c : cases) {
        const double closedForm = ChiSquaredProbability(c.chiSquared, c.degreesOfFreedom);
        ASSERT_GT(closedForm, 0.0);
        EXPECT_NEAR(std::exp(LogChiSquaredProbability(c.chiSquared, c.degreesOfFreedom)),
                    closedForm, 1e-12 + 1e-9 * closedForm)
            << c.chiSquared << ", " << c.degreesOfFreedom;
    }
    EXPECT_EQ(LogChiSquaredProbability(0.0, 10), 0.0);
}

TEST(LogChiSquaredTest, DoesNotUnderflowWhereTheClosedFormDoes) {
    // e^-1000 underflows: the closed form sees no chance at all, though a
    // chi-squared value at its degrees of freedom is a coin toss.
    EXPECT_EQ(ChiSquaredProbability(2000.0, 2000), 0.0);
    const double chance = std::exp(LogChiSquaredProbability(2000.0, 2000));
    EXPECT_GT(chance, 0.48);
    EXPECT_LT(chance, 0.51);
    // Far in the tail the logarithm still orders the chances.
    const double far = LogChiSquaredProbability(20000.0, 200);
    EXPECT_LT(far, -7000.0);
    EXPECT_LT(far, LogChiSquaredProbability(19000.0, 200));
}
