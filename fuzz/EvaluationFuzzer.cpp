// Evaluates arbitrary bytes as a message against a small trained database.
// The first byte picks the tokenize mode (its low three bits) and the
// scoring mode (bit 3); the rest is the message. A successful evaluation
// must give a ratio and at most 150 distinct words with probabilities, all
// in [0, 1] and most extreme first; a failed one must explain itself and
// give no ratio; neither may change the database.
#include "ErrorText.h"
#include "FuzzApplication.h"
#include "SpamEvaluation.h"

#include <Message.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int32 kMaximumWordsUsed = 150;
constexpr int kTrainingMessages = 40;
// Float rounding of two equally extreme probabilities may swap their order.
constexpr double kOrderTolerance = 1e-6;

void Check(bool condition) {
    if (!condition)
        abort();
}

const char* const kSpamWords[] = {"free",   "offer", "winner", "cash",  "loan",
                                  "casino", "pills", "click",  "prize", "$$$"};
const char* const kGenuineWords[] = {"meeting", "agenda", "lunch",  "review", "draft",
                                     "thanks",  "kernel", "report", "family", "weekend"};

// A small message of either kind; some are multipart with an HTML part.
std::string TrainingMessage(int index, bool spam) {
    const char* const* words = spam ? kSpamWords : kGenuineWords;
    std::string text;
    for (int i = 0; i < 12; i++)
        text += std::string(words[(index * 3 + i * 7) % 10]) + (i % 5 == 4 ? ".\r\n" : " ");
    std::string message = "From: sender" + std::to_string(index) +
                          "@example.com\r\nTo: me@example.org\r\nSubject: " + words[index % 10] +
                          " " + words[(index + 3) % 10] + "\r\nMIME-Version: 1.0\r\n";
    if (index % 3 != 0)
        return message + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    return message +
           "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n--b\r\n"
           "Content-Type: text/plain\r\n\r\n" +
           text + "\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>" + text + "</p>\r\n--b--\r\n";
}

struct Fixture {
    CWKApp* app = nullptr;
    char errorMessage[g_ErrorTextSize] = {};
};

// Built once: the run's one application object, trained in mode Whole (which
// needs no mail parser).
Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        made->app = &FuzzApplication();
        made->app->m_DatabaseFileName = (FuzzHomeDirectory() + "/Database").c_str();
        made->app->m_TokenizeMode = Whole;
        for (int i = 0; i < kTrainingMessages; i++) {
            const bool spam = i % 2 == 1;
            if (made->app->AddStringToDatabase(spam, TrainingMessage(i, spam).c_str(),
                                               made->errorMessage) != B_OK)
                abort();
        }
        // The evaluations that follow must leave the database unchanged.
        made->app->m_DatabaseHasChanged = false;
        return made;
    }();
    return *fixture;
}

bool InUnitRange(float value) {
    return value >= 0.0f && value <= 1.0f; // false for NaN too
}

void CheckSuccessfulReply(const BMessage& reply) {
    float result;
    Check(reply.FindFloat(g_ResultName, &result) == B_OK && InUnitRange(result));

    type_code type;
    int32 wordCount = 0;
    int32 ratioCount = 0;
    if (reply.GetInfo("words", &type, &wordCount) != B_OK)
        wordCount = 0;
    if (reply.GetInfo("ratios", &type, &ratioCount) != B_OK)
        ratioCount = 0;
    // Evaluation succeeds only with at least one word.
    Check(wordCount >= 1 && wordCount <= kMaximumWordsUsed && ratioCount == wordCount);

    std::set<std::string> words;
    double previousDistance = 0.5;
    for (int32 i = 0; i < wordCount; i++) {
        const char* word;
        float ratio;
        Check(reply.FindString("words", i, &word) == B_OK);
        Check(reply.FindFloat("ratios", i, &ratio) == B_OK && InUnitRange(ratio));
        const size_t length = strlen(word);
        Check(length >= 1 && length <= g_MaxWordLength);
        Check(words.insert(word).second);
        const double distance = std::fabs(double(ratio) - 0.5);
        Check(distance <= previousDistance + kOrderTolerance);
        previousDistance = distance;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size - 1 > size_t(INT32_MAX))
        return 0;
    Fixture& fixture = TheFixture();
    CWKApp& app = *fixture.app;
    app.m_TokenizeMode = TokenizeModes(data[0] & 7);
    app.m_ScoringMode = (data[0] & 8) != 0 ? ChiSquared : Robinson;
    const size_t wordCount = app.m_WordMap.size();
    const uint32 genuineTotal = app.m_TotalGenuineMessages;
    const uint32 spamTotal = app.m_TotalSpamMessages;

    BMessage reply;
    fixture.errorMessage[0] = '\0';
    const status_t status = app.EvaluateString(reinterpret_cast<const char*>(data + 1),
                                               int32(size - 1), &reply, fixture.errorMessage);
    if (status == B_OK) {
        CheckSuccessfulReply(reply);
    } else {
        float result;
        Check(fixture.errorMessage[0] != '\0');
        Check(reply.FindFloat(g_ResultName, &result) != B_OK);
    }
    Check(!app.m_DatabaseHasChanged && app.m_WordMap.size() == wordCount &&
          app.m_WordCount == wordCount && app.m_TotalGenuineMessages == genuineTotal &&
          app.m_TotalSpamMessages == spamTotal);
    return 0;
}
