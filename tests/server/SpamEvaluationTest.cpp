/*
 * Scores short texts against words placed in the store and compares the reply with values worked
 * out by a second route: word probabilities in long double, combined ratios from sums of
 * logarithms, and the order of words from a heap written out step by step. A test sets the totals
 * and adds its words first, picks a scoring mode in m_App where that matters, and then evaluates a
 * text. The reply comes back as words, ratios and results, with words and ratios paired by index.
 * The reference functions share no code with the scorer, so a change to its formula, its tie order
 * or its limit of 150 words has to be repeated in them.
 */
#include "ScoringTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The padding to three digits makes alphabetical order equal numeric order up to 999: "w" and 7
// give "w007". The buffer holds 15 characters and snprintf cuts what is longer, so a long prefix
// could turn different numbers into the same word.
std::string WordName(const char* prefix, int number) {
    char name[16];
    snprintf(name, sizeof name, "%s%03d", prefix, number);
    return name;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += word + " ";
    return text;
}

// The word probability, worked out independently in long double.
long double ReferenceProbability(long double genuine, long double spam, long double genuineTotal,
                                 long double spamTotal) {
    const long double spamFraction = spam / spamTotal;
    const long double genuineFraction = genuine / genuineTotal;
    // A word without any counts would give 0 / 0 here, so it gets the neutral 0.5.
    const long double raw =
        spamFraction + genuineFraction > 0 ? spamFraction / (spamFraction + genuineFraction) : 0.5L;
    // Pulls the raw value towards 0.5 with a weight of 0.45 messages, so few counts cannot give
    // certainty. For 0 genuine and 5 spam of 10 each, raw is 1 and the result (0.225 + 5) / 5.45,
    // about 0.9587. No counts give 0.225 / 0.45 = 0.5. With finite counts the result stays
    // strictly between 0 and 1, which the logarithms in CombineInLogSpace need.
    return (0.5L * 0.45L + (genuine + spam) * raw) / (0.45L + genuine + spam);
}

// Upper tail of the chi-squared distribution as the finite sum of e^-m * m^i / i!, which holds for
// even degrees of freedom only. For 6 with 4 degrees, m is 3 and the sum e^-3 * (1 + 3), about
// 0.199.
long double ReferenceChiSquared(long double chiSquared, int degreesOfFreedom) {
    const long double m = chiSquared / 2;
    // For 150 words of p about 0.0022, m is about 915 and this term about 10^-397. That is below
    // the range of double, so the sum depends on a long double with a wider exponent.
    long double term = std::exp(-m);
    long double sum = term;
    for (int i = 1; i < degreesOfFreedom / 2; i++) {
        // Each term comes from the one before, so neither a power nor a factorial is formed that
        // could overflow.
        term *= m / i;
        sum += term;
    }
    // Rounding can lift the sum slightly above 1.
    return std::min(sum, 1.0L);
}

// Both ratios of a set of probabilities, from the sums of their logarithms.
struct ReferenceRatios {
    long double robinson;
    long double chiSquared;
};

// Needs at least one probability, as it divides by their number, and none that is exactly 0 or 1,
// as both p and 1 - p go through a logarithm.
ReferenceRatios CombineInLogSpace(const std::vector<long double>& probabilities) {
    long double logP = 0;
    long double logQ = 0;
    for (long double p : probabilities) {
        logP += std::log(p);
        logQ += std::log(1 - p);
    }
    const long double k = probabilities.size();
    // The k-th root is taken as a division of the logarithm, so the product itself, which may be
    // too small to represent, is not formed.
    const long double meanP = std::exp(logP / k);
    const long double meanQ = std::exp(logQ / k);
    // Two degrees for each word, so the number is even as ReferenceChiSquared requires.
    const int degreesOfFreedom = int(2 * probabilities.size());
    const long double r1 = ReferenceChiSquared(-2 * logQ, degreesOfFreedom);
    const long double r2 = ReferenceChiSquared(-2 * logP, degreesOfFreedom);
    // Both ratios rise with the spam probabilities. A single word gives back its own p: with 2
    // degrees r1 is 1 - p and r2 is p, so the second ratio is (p - (1 - p) + 1) / 2 = p.
    return {meanP / (meanP + meanQ), ((1 - r1) - (1 - r2) + 1) / 2};
}

// The heap of the scorer with its push and pop steps written out one by one,
// to pin the order in which equally extreme words come out.
struct RankedWord {
    // Only the order of these numbers matters. Whole levels make ties exact, with no rounding to
    // break them.
    int extremeness;
    std::string word;
};

// The word is left out on purpose: equally extreme words must compare as equal, so that their
// order comes from the heap steps alone.
bool LessExtreme(const RankedWord& a, const RankedWord& b) {
    return a.extremeness < b.extremeness;
}

// Moves less extreme parents down into the hole and writes record where that stops. The comparison
// is strict, so an equally extreme parent stays above. record must not refer to an element of
// heap, since the elements on the path are overwritten.
void SiftUp(std::vector<RankedWord>& heap, size_t hole, const RankedWord& record) {
    while (hole > 0 && LessExtreme(heap[(hole - 1) / 2], record)) {
        heap[hole] = heap[(hole - 1) / 2];
        hole = (hole - 1) / 2;
    }
    heap[hole] = record;
}

void Push(std::vector<RankedWord>& heap, const RankedWord& record) {
    heap.push_back(record);
    SiftUp(heap, heap.size() - 1, record);
}

// The heap must not be empty. The hole left by the top first sinks to the bottom along the more
// extreme children, and only then does the last record rise from there. Stopping early where the
// last record fits would also give a valid heap, but another order among ties.
RankedWord Pop(std::vector<RankedWord>& heap) {
    const size_t length = heap.size();
    const RankedWord top = heap.front();
    const RankedWord last = heap.back();
    heap.pop_back();
    // With nothing left there is no place for last, and SiftUp would write into an empty vector.
    if (heap.empty())
        return top;
    size_t hole = 0;
    size_t child = 2;
    // length was taken before pop_back, so length - 1 is the number of records still in the heap.
    // child is the right child of the hole, and the loop runs while both children exist.
    while (child < length - 1) {
        // The left child is taken only if it is strictly more extreme, so on a tie the right one
        // moves up. That is why c follows a when five equal words a to e are popped.
        if (LessExtreme(heap[child], heap[child - 1]))
            child--;
        heap[hole] = heap[child];
        hole = child;
        child = 2 * hole + 2;
    }
    // With an even number of records left, the last parent has a left child only, which the loop
    // above does not handle.
    if (child == length - 1) {
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    SiftUp(heap, hole, last);
    return top;
}

// The first count words that the written-out steps give for words pushed in
// ascending word order.
std::vector<std::string> ReferenceHeapOrder(std::vector<RankedWord> words, size_t count) {
    // std::sort does not keep the order of equal elements, so the words have to be distinct for
    // the result to be defined. The list is a copy, and the caller's order stays as it was.
    std::sort(words.begin(), words.end(),
              [](const RankedWord& a, const RankedWord& b) { return a.word < b.word; });
    std::vector<RankedWord> heap;
    for (const RankedWord& word : words)
        Push(heap, word);
    std::vector<std::string> order;
    while (!heap.empty() && order.size() < count)
        order.push_back(Pop(heap).word);
    return order;
}

class SpamEvaluationTest : public ScoringTest {
protected:
    // The reply is read even if the status is not the expected one, because EXPECT_EQ does not
    // return. The error text in the failure message then says why.
    EvaluationReply Evaluate(const std::string& text, status_t expectedStatus = B_OK) {
        BMessage reply;
        EXPECT_EQ(EvaluateText(text, &reply), expectedStatus) << m_ErrorText;
        return ReadEvaluationReply(reply);
    }

    // Gives up the order of the reply for lookup by word. Tests that check the order use Evaluate
    // instead.
    std::map<std::string, float> RatiosByWord(const std::string& text) {
        const EvaluationReply reply = Evaluate(text);
        std::map<std::string, float> ratios;
        for (size_t i = 0; i < reply.words.size() && i < reply.ratios.size(); i++)
            ratios[reply.words[i]] = reply.ratios[i];
        return ratios;
    }
};

TEST_F(SpamEvaluationTest, WordProbabilitiesComeFromTheCountsAndTheTotals) {
    SetTotals(10, 10);
    AddWord("spammy", 4, 0, 5);
    AddWord("genuine", 4, 5, 0);
    AddWord("even", 4, 1, 1);
    AddWord("countless", 4, 0, 0);
    // Cleared after the set-up, so that the check below speaks of the evaluation alone.
    m_App->m_DatabaseHasChanged = false;
    const WordStore::Map before(m_App->m_WordMap.begin(), m_App->m_WordMap.end());

    const std::map<std::string, float> ratios =
        RatiosByWord("spammy genuine even countless unknown");
    // Stops here if a word is absent, because at() would throw below.
    ASSERT_EQ(ratios.size(), 5u);
    EXPECT_FLOAT_EQ(ratios.at("spammy"), 0.95871559f);
    EXPECT_FLOAT_EQ(ratios.at("genuine"), 0.041284404f);
    EXPECT_EQ(ratios.at("even"), 0.5f);
    EXPECT_EQ(ratios.at("countless"), 0.5f);
    EXPECT_EQ(ratios.at("unknown"), 0.5f);

    // Evaluation only reads the store.
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
    // The unknown word must not have been inserted. Ages are compared too, since an evaluation
    // that marked its words as recently used would change them.
    ASSERT_EQ(m_App->m_WordMap.size(), before.size());
    for (const auto& [word, statistics] : before)
        EXPECT_EQ(m_App->m_WordMap.Find(word)->age, statistics.age) << word;
}

TEST_F(SpamEvaluationTest, EmptyTotalsCountAsOneMessage) {
    // With no genuine messages the genuine fraction is g / 1: both words sit
    // evenly between the classes, and a word of 3 spam against no genuine
    // counts as 3 of 1 against 0 of 1.
    SetTotals(0, 0);
    AddWord("both", 0, 2, 2);
    AddWord("spammy", 0, 0, 3);
    const std::map<std::string, float> ratios = RatiosByWord("both spammy");
    EXPECT_EQ(ratios.at("both"), 0.5f);
    // The raw value is 3 / (3 + 0) = 1, so the expected ratio is (0.225 + 3) / (0.45 + 3).
    EXPECT_FLOAT_EQ(ratios.at("spammy"), float(3.225 / 3.45));
}

TEST_F(SpamEvaluationTest, HugeCountsFromAFileDoNotWrapTheirSum) {
    // Counts are read from the file as they stand; their sum must not wrap
    // to a small number and make the word look unknown.
    SetTotals(10, 10);
    // In 32 bits 1 + 0xFFFFFFFF is 0, which would give 0.225 / 0.45 = 0.5. With the true sum the
    // probability is so near 1 that it rounds to 1.0f.
    AddWord("wrapping", 0, 1, 0xFFFFFFFFu);
    EXPECT_EQ(RatiosByWord("wrapping").at("wrapping"), 1.0f);
}

TEST_F(SpamEvaluationTest, ReplyHoldsWordsAndRatiosInStepThenTheResult) {
    SetTotals(10, 10);
    AddWord("spammy", 0, 0, 5);
    AddWord("genuine", 0, 2, 0);
    BMessage reply;
    ASSERT_EQ(EvaluateText("spammy unknown genuine", &reply), B_OK) << m_ErrorText;

    std::vector<std::pair<std::string, type_code>> fields;
    char* name;
    type_code type;
    int32 count;
    // GetInfo goes through the fields by index until it fails, so this records their order as well
    // as their names and types.
    for (int32 i = 0; reply.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
        fields.emplace_back(name, type);
    EXPECT_EQ(fields,
              (std::vector<std::pair<std::string, type_code>>{
                  {"words", B_STRING_TYPE}, {"ratios", B_FLOAT_TYPE}, {"result", B_FLOAT_TYPE}}));

    const EvaluationReply fieldsRead = ReadEvaluationReply(reply);
    // The distances from 0.5 are about 0.459 for 5 spam, 0.408 for 2 genuine and 0 for the unknown
    // word, so the order differs from that of the text.
    EXPECT_EQ(fieldsRead.words, (std::vector<std::string>{"spammy", "genuine", "unknown"}));
    EXPECT_EQ(fieldsRead.ratios.size(), 3u);
    EXPECT_EQ(fieldsRead.results.size(), 1u);
}

TEST_F(SpamEvaluationTest, OnlyTheHundredFiftyMostExtremeWordsAreUsedMostExtremeFirst) {
    // Word k has 1 to 200 messages in one class (a permutation of k), the
    // classes alternating; ten unknown words come on top.
    SetTotals(1000, 1000);
    std::vector<std::string> words;
    std::map<uint32, std::string> wordByCount;
    for (int k = 0; k < 200; k++) {
        // 73 and 200 have no common factor, so the 200 values of k give each count from 1 to 200
        // once: 1, 74, 147, 20 and so on. Words of one class move further from 0.5 as their count
        // grows, whichever class it is, so no two of them tie.
        const uint32 count = uint32((k * 73) % 200 + 1);
        const std::string word = WordName("w", k);
        AddWord(word, 0, k % 2 == 0 ? count : 0, k % 2 == 0 ? 0 : count);
        wordByCount[count] = word;
        words.push_back(word);
    }
    for (int k = 0; k < 10; k++)
        words.push_back(WordName("unknown", k));

    std::vector<std::string> expected;
    // Walks down from the highest count and ends at 51. The words with counts 50 to 1 and the ten
    // unknown ones must be missing from the reply.
    for (auto entry = wordByCount.rbegin(); expected.size() < 150; ++entry)
        expected.push_back(entry->second);

    const EvaluationReply reply = Evaluate(JoinWords(words));
    EXPECT_EQ(reply.words, expected);
    ASSERT_EQ(reply.ratios.size(), 150u);
    for (size_t i = 1; i < reply.ratios.size(); i++)
        EXPECT_GE(std::fabs(reply.ratios[i - 1] - 0.5f), std::fabs(reply.ratios[i] - 0.5f)) << i;
}

// The first text lists its words backwards, to show that ties do not follow the order of the text.
TEST_F(SpamEvaluationTest, EquallyExtremeWordsComeOutInHeapOrder) {
    // Five unknown words pushed as a, b, c, d, e come out as a, c, e, b, d.
    EXPECT_EQ(Evaluate("e d c b a").words, (std::vector<std::string>{"a", "c", "e", "b", "d"}));

    // Many ties at four levels of extremeness, checked against the push and
    // pop steps written out.
    SetTotals(10, 10);
    const uint32 spamCountOfLevel[] = {0, 1, 2, 5}; // level 0 is an unknown word
    std::vector<RankedWord> ranked;
    std::vector<std::string> words;
    for (int k = 0; k < 300; k++) {
        // Gives 120 words of level 0 and 60 of each other level. Levels 3 and 2 fill 120 of the
        // 150 places, so the limit falls in the middle of the level 1 words and the tie order also
        // decides which of them are used.
        const int level = (k * 7 + k / 5) % 4;
        const std::string word = WordName("t", k);
        if (level > 0)
            AddWord(word, 0, 0, spamCountOfLevel[level]);
        ranked.push_back({level, word});
        words.push_back(word);
    }
    EXPECT_EQ(Evaluate(JoinWords(words)).words, ReferenceHeapOrder(ranked, 150));
}

TEST_F(SpamEvaluationTest, AnEmptyDatabaseGivesEvenOddsInBothModes) {
    std::vector<RankedWord> ranked;
    std::vector<std::string> words;
    for (int k = 0; k < 170; k++) {
        words.push_back(WordName("x", k));
        ranked.push_back({0, words.back()});
    }
    // Worked out once for both modes, since the choice of words must not depend on how they are
    // combined.
    const std::vector<std::string> expectedWords = ReferenceHeapOrder(ranked, 150);
    for (const ScoringModes mode : {Robinson, ChiSquared}) {
        m_App->m_ScoringMode = mode;
        const EvaluationReply reply = Evaluate(JoinWords(words));
        EXPECT_EQ(reply.words, expectedWords) << g_ScoringModeNames[mode];
        EXPECT_EQ(reply.ratios, std::vector<float>(150, 0.5f)) << g_ScoringModeNames[mode];
        EXPECT_EQ(reply.results, std::vector<float>{0.5f}) << g_ScoringModeNames[mode];
    }
}

// Holds because p / (p + (1 - p)) is p, and the chi-squared ratio also reduces to p for one word.
// "leaning" has raw 0.6 and p = 3.225 / 5.45, so a value away from the extremes is covered too.
TEST_F(SpamEvaluationTest, OneWordGivesItsOwnProbabilityInBothModes) {
    SetTotals(10, 10);
    AddWord("spammy", 0, 0, 5);
    AddWord("genuine", 0, 5, 0);
    AddWord("leaning", 0, 2, 3);
    for (const ScoringModes mode : {Robinson, ChiSquared}) {
        m_App->m_ScoringMode = mode;
        for (const char* word : {"spammy", "genuine", "leaning"}) {
            const EvaluationReply reply = Evaluate(word);
            ASSERT_EQ(reply.ratios.size(), 1u);
            ASSERT_EQ(reply.results.size(), 1u);
            EXPECT_FLOAT_EQ(reply.results[0], reply.ratios[0])
                << word << " in " << g_ScoringModeNames[mode];
        }
    }
}

TEST_F(SpamEvaluationTest, SeveralWordsCombineAsComputedIndependently) {
    struct Counts {
        const char* word;
        uint32 genuine;
        uint32 spam;
    };
    const Counts counts[] = {{"alpha", 0, 7},  {"beta", 9, 1},    {"gamma", 3, 3},
                             {"delta", 12, 0}, {"epsilon", 1, 4}, {"zeta", 0, 1}};
    // The totals differ so that mixing them up would show: "gamma" has 3 messages in each class,
    // yet 3 / 15 against 3 / 20 puts it above 0.5.
    SetTotals(20, 15);
    std::vector<long double> probabilities;
    std::string text;
    for (const Counts& entry : counts) {
        AddWord(entry.word, 0, entry.genuine, entry.spam);
        probabilities.push_back(ReferenceProbability(entry.genuine, entry.spam, 20, 15));
        text += std::string(entry.word) + " ";
    }
    const ReferenceRatios expected = CombineInLogSpace(probabilities);

    m_App->m_ScoringMode = Robinson;
    EXPECT_NEAR(Evaluate(text).results.at(0), double(expected.robinson), 1e-6);
    m_App->m_ScoringMode = ChiSquared;
    EXPECT_NEAR(Evaluate(text).results.at(0), double(expected.chiSquared), 1e-6);
    // The two modes really differ here, so each is checked on its own.
    EXPECT_GT(std::fabs(expected.robinson - expected.chiSquared), 0.01L);
}

TEST_F(SpamEvaluationTest, ManyExtremeWordsDoNotUnderflowTheProducts) {
    // 100 messages of one class give p = 0.225 / 100.45 (about 0.0022) or
    // 1 - p; 150 such words multiply to far below the smallest double.
    struct Mix {
        int genuineWords;
        int spamWords;
    };
    const Mix mixes[] = {{150, 0}, {0, 150}, {120, 30}, {30, 120}};
    SetTotals(100, 100);
    // The store holds 300 words, but each text below uses exactly 150 of them. None is dropped, so
    // the reference does not have to choose.
    for (int k = 0; k < 150; k++) {
        AddWord(WordName("g", k), 0, 100, 0);
        AddWord(WordName("s", k), 0, 0, 100);
    }
    // The totals are equal, so the probability of a spam word is the exact mirror image and is
    // used below as 1 - genuineP.
    const long double genuineP = ReferenceProbability(100, 0, 100, 100);
    for (const Mix& mix : mixes) {
        std::vector<std::string> words;
        std::vector<long double> probabilities;
        for (int k = 0; k < mix.genuineWords; k++) {
            words.push_back(WordName("g", k));
            probabilities.push_back(genuineP);
        }
        for (int k = 0; k < mix.spamWords; k++) {
            words.push_back(WordName("s", k));
            probabilities.push_back(1 - genuineP);
        }
        const ReferenceRatios expected = CombineInLogSpace(probabilities);
        for (const ScoringModes mode : {Robinson, ChiSquared}) {
            m_App->m_ScoringMode = mode;
            const EvaluationReply reply = Evaluate(JoinWords(words));
            ASSERT_EQ(reply.results.size(), 1u);
            const long double wanted = mode == Robinson ? expected.robinson : expected.chiSquared;
            EXPECT_TRUE(std::isfinite(reply.results[0]));
            EXPECT_NEAR(reply.results[0], double(wanted), 1e-6)
                << mix.genuineWords << " genuine and " << mix.spamWords << " spam words in "
                << g_ScoringModeNames[mode];
        }
    }
}

TEST_F(SpamEvaluationTest, ChiSquaredProbabilityCases) {
    struct Case {
        double chiSquared;
        int degreesOfFreedom;
        double expected;
    };
    // For even degrees the expected values are the written-out sums, as in 6 with 6 degrees: m is
    // 3 and the terms are 1, 3 and 9 / 2. The entries with odd degrees expect -1, which cannot be
    // mistaken for a probability.
    const Case cases[] = {
        {0.0, 2, 1.0},
        {1.0, 2, std::exp(-0.5)},
        {7.0, 2, std::exp(-3.5)},
        {6.0, 4, std::exp(-3.0) * (1 + 3.0)},
        {6.0, 6, std::exp(-3.0) * (1 + 3.0 + 4.5)},
        {-2.0, 2, 1.0}, // e^1, capped
        {3.0, 1, -1.0},
        {3.0, 3, -1.0},
        {3.0, 301, -1.0},
        {3.0, -1, -1.0},
    };
    for (const Case& test : cases)
        EXPECT_DOUBLE_EQ(ChiSquaredProbability(test.chiSquared, test.degreesOfFreedom),
                         test.expected)
            << test.chiSquared << ", " << test.degreesOfFreedom;
}

// A failed evaluation can leave a partly filled reply: words and ratios are there but no result.
// The status has to be checked before the reply is used.
TEST_F(SpamEvaluationTest, UnknownScoringModeFailsAfterTheWordsWereAdded) {
    SetTotals(10, 10);
    AddWord("spammy", 0, 0, 5);
    m_App->m_ScoringMode = ScoringModes(2);
    BMessage reply;
    EXPECT_EQ(EvaluateText("spammy other", &reply), B_BAD_VALUE);
    EXPECT_STREQ(m_ErrorText, "Unknown scoring mode specified in settings");
    const EvaluationReply fields = ReadEvaluationReply(reply);
    EXPECT_EQ(fields.words, (std::vector<std::string>{"spammy", "other"}));
    EXPECT_EQ(fields.ratios.size(), 2u);
    EXPECT_TRUE(fields.results.empty());
}

TEST_F(SpamEvaluationTest, FailuresLeaveTheReplyAloneOrSayWhy) {
    // No words: the tokenizer's failure, nothing in the reply.
    BMessage reply;
    EXPECT_EQ(EvaluateText(" ,;: ", &reply), B_ENOMSG);
    EXPECT_STREQ(m_ErrorText, "No words were found in \"Memory Buffer\"");
    EXPECT_TRUE(reply.IsEmpty());

    // A reply whose "words" field has another type cannot take the words.
    BMessage mistyped;
    // A field of a BMessage holds values of one type, so adding a string to this int32 field
    // fails.
    mistyped.AddInt32("words", 1);
    EXPECT_EQ(EvaluateText("hello", &mistyped), B_BAD_TYPE);
    EXPECT_STREQ(m_ErrorText, "Unable to add the words of \"Memory Buffer\" to the reply message");
    EXPECT_FALSE(mistyped.HasFloat(g_ResultName));

    // Emptied first, or the text of the failure above would satisfy the last check.
    m_ErrorText[0] = '\0';
    EXPECT_EQ(m_App->EvaluateString("hello", 5, nullptr, m_ErrorText), B_BAD_VALUE);
    EXPECT_STRNE(m_ErrorText, "");
}

} // namespace
