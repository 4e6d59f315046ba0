// Scoring a message on its way through and marking its header.
#include "MessageFilter.h"

#include "ClientExit.h"
#include "EvaluationFields.h"
#include "HeaderEditing.h"
#include "MessageSpool.h"
#include "PropertyTable.h"
#include "ReplyPrinting.h"
#include "ReplyShowing.h"
#include "ServerConnection.h"
#include "TextTraining.h"
#include "ValueInput.h"

#include <Errors.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace client {

namespace {

// The default cut-offs of each scoring mode, and of the Precise profile,
// which combines by its own rules whatever the scoring mode. Chi-squared
// ratios (and Precise's) gather at the two ends and near 0.5 for what the
// words cannot tell; Robinson's crowd nearer the middle.
struct ModeCutoffs {
    const char* mode;
    double spam;
    double genuine;
};

constexpr ModeCutoffs kModeCutoffs[] = {
    {"Robinson", 0.6, 0.4}, {"ChiSquared", 0.9, 0.1}, {"Precise", 0.9, 0.1}};

struct Score {
    float ratio = 0;
    const ModeCutoffs* mode = nullptr;
};

// Why a message was not scored, as its field says.
constexpr const char* kReasonNoAnswer = "no-answer";
constexpr const char* kReasonRefused = "refused";
constexpr const char* kReasonUnsendable = "unsendable";

// Sends the command; null when the reply says it succeeded, else the reason.
const char* Ask(const Options& options, BMessage* command, BMessage* reply) {
    const int result = SendCommand(options, command, reply);
    if (result == kNoAnswer)
        return kReasonNoAnswer;
    if (result != kSucceeded)
        return kReasonUnsendable;
    return ReportFailure(options, reply) ? kReasonRefused : nullptr;
}

// The value of a property that names a mode or a profile.
const char* AskName(const Options& options, const char* property, std::string* name) {
    BMessage command(B_GET_PROPERTY);
    command.AddSpecifier(property);
    BMessage reply;
    if (const char* reason = Ask(options, &command, &reply))
        return reason;
    *name = reply.GetString(g_ResultName, "");
    return nullptr;
}

// The cut-offs of the Precise profile when the server uses it, else those of
// its scoring mode.
const char* AskScoringMode(const Options& options, Score* score) {
    std::string mode;
    const char* reason = AskName(options, "ClassifierProfile", &mode);
    if (reason == nullptr && mode != "Precise")
        reason = AskName(options, "ScoringMode", &mode);
    if (reason != nullptr)
        return reason;
    for (const ModeCutoffs& row : kModeCutoffs) {
        if (row.mode == mode) {
            score->mode = &row;
            return nullptr;
        }
    }
    std::cerr << kProgramName << ": the scoring mode \"" << mode << "\" is none that filter knows"
              << std::endl;
    return kReasonRefused;
}

// A message that a string value can carry goes as one; any other is spooled
// to a file, which the server reads (and marks, on a file system with
// attributes) and which goes when the reply has come.
const char* AskRatio(const Options& options, const std::string& message, Score* score) {
    BMessage command(B_SET_PROPERTY);
    MessageSpool spool;
    if (FitsStringValue(message)) {
        command.AddSpecifier("EvaluateString");
        command.AddString(g_DataName, message.c_str());
    } else {
        const status_t status = spool.Write(message);
        if (status != B_OK) {
            std::cerr << kProgramName << ": cannot spool the message: " << StatusText(status)
                      << std::endl;
            return kReasonUnsendable;
        }
        command.AddSpecifier("Evaluate");
        command.AddString(g_DataName, spool.Path().c_str());
    }
    BMessage reply;
    if (const char* reason = Ask(options, &command, &reply))
        return reason;
    if (reply.FindFloat(g_ResultName, &score->ratio) != B_OK) {
        std::cerr << kProgramName << ": the reply holds no ratio" << std::endl;
        return kReasonRefused;
    }
    return nullptr;
}

std::string NumberText(double value) {
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, end.ptr);
}

// The verdict's status and the value of the status field, such as
// "Yes, score=0.998317 required=0.9 genuine=0.1 mode=ChiSquared". A
// cut-off compares as the float that the ratio is, so that a ratio printed
// as 0.9 is spam at the cut-off 0.9. The genuine cut-off never lies above
// the spam cut-off.
int Verdict(const FilterOptions& filter, const Score& score, std::string* status) {
    const double spam = filter.spamCutoff >= 0 ? filter.spamCutoff : score.mode->spam;
    double genuine = filter.genuineCutoff >= 0 ? filter.genuineCutoff : score.mode->genuine;
    genuine = std::min(genuine, spam);
    int verdict = kUnsure;
    *status = "Unsure";
    if (score.ratio >= float(spam)) {
        verdict = kSpam;
        *status = "Yes";
    } else if (score.ratio <= float(genuine)) {
        verdict = kGenuine;
        *status = "No";
    }
    *status += ", score=";
    AppendNumber(status, score.ratio);
    *status += " required=" + NumberText(spam) + " genuine=" + NumberText(genuine) +
               " mode=" + score.mode->mode;
    return verdict;
}

bool WriteMessage(std::string_view message) {
    if (fwrite(message.data(), 1, message.size(), stdout) == message.size() && fflush(stdout) == 0)
        return true;
    std::cerr << kProgramName << ": cannot write the message: " << strerror(errno) << std::endl;
    return false;
}

// Trains what the verdict made clear, after the message went out.
void AutoTrain(const Options& options, std::string_view message, int verdict) {
    if (!options.filter.autoTrain || (verdict != kSpam && verdict != kGenuine))
        return;
    const MessageOutcome outcome = TrainMessageText(options, message, verdict == kSpam);
    if (outcome.result == MessageOutcome::Result::Failed ||
        outcome.result == MessageOutcome::Result::Stopped)
        std::cerr << kProgramName << ": cannot train the message: " << outcome.detail << std::endl;
}

} // namespace

std::string UnmarkedMessage(std::string_view message, const FilterOptions& filter) {
    constexpr std::string_view kFromLine = "From ";
    if (message.substr(0, kFromLine.size()) == kFromLine) {
        const size_t end = message.find('\n');
        message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
    }
    std::optional<std::string> unmarked =
        EditHeader(message, {filter.statusField, filter.ratioField}, {});
    return unmarked ? std::move(*unmarked) : std::string(message);
}

int RunFilter(const Options& options) {
    // A reader that goes away is a failed write, not the end of the program.
    signal(SIGPIPE, SIG_IGN);
    std::string message;
    if (!ReadStream(stdin, SIZE_MAX, &message)) {
        std::cerr << kProgramName << ": cannot read the message: " << strerror(errno) << std::endl;
        return kMessageNotPassed;
    }
    const FilterOptions& filter = options.filter;
    Score score;
    const char* reason = AskScoringMode(options, &score);
    if (reason == nullptr)
        reason = AskRatio(options, message, &score);

    int verdict = kNotScored;
    std::optional<std::string> edited;
    if (reason != nullptr) {
        edited = EditHeader(message, {},
                            {{filter.statusField, "Unscored, reason=" + std::string(reason)}});
    } else {
        std::string status;
        verdict = Verdict(filter, score, &status);
        std::string ratio;
        AppendNumber(&ratio, score.ratio);
        edited = EditHeader(message, {filter.statusField, filter.ratioField},
                            {{filter.statusField, status}, {filter.ratioField, ratio}});
    }
    if (!WriteMessage(edited ? *edited : message))
        return kMessageNotPassed;
    AutoTrain(options, message, verdict);
    return filter.exitZero ? kSucceeded : verdict;
}

} // namespace client
