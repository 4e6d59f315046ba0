// The Evaluate command for one file, and the alert text made of its reply.
#include "EstimateDisplay.h"

#include "EvaluationFields.h"
#include "PropertyTable.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>

#include <cstdio>
#include <new>
#include <string>

namespace {

// The evaluation uses at most this many words; the alert lists the first
// kListedWords of them.
constexpr int kEvaluatedWords = 150;
constexpr int kListedWords = 20;

// The full path of the entry that ref names, following links; false when it
// does not exist or has no path.
bool ResolveReference(const entry_ref& ref, BPath* path) {
    BEntry entry;
    return entry.SetTo(&ref, true) == B_OK && entry.Exists() && entry.GetPath(path) == B_OK;
}

// Sends the Evaluate command for the file and waits for its reply, without
// a time limit; false when it could not be sent or failed.
bool Evaluate(const char* path, BMessage* reply) {
    BMessage command(B_SET_PROPERTY);
    command.AddSpecifier(g_PropertyNames[PN_EVALUATE]);
    command.AddString(g_DataName, path);
    int32 error;
    return be_app_messenger.SendMessage(&command, reply) == B_OK &&
           reply->FindInt32(g_ErrorName, &error) == B_OK && error == 0;
}

// Appends printf-style text; a path of any length fits.
template <typename... Arguments>
void AppendFormatted(std::string& text, const char* format, Arguments... arguments) {
    const int length = snprintf(nullptr, 0, format, arguments...);
    if (length <= 0)
        return;
    std::string part(size_t(length) + 1, '\0');
    snprintf(part.data(), part.size(), format, arguments...);
    part.resize(size_t(length));
    text += part;
}

std::string EstimateText(const char* path, const BMessage& reply) {
    float ratio = 0;
    reply.FindFloat(g_ResultName, &ratio);
    std::string text;
    AppendFormatted(text, "%f spam ratio for \"%s\".\nThe top words are:", double(ratio), path);

    int listed = 0;
    const char* word;
    float wordRatio;
    while (listed < kListedWords && reply.FindString(g_WordsName, listed, &word) == B_OK &&
           reply.FindFloat(g_RatiosName, listed, &wordRatio) == B_OK) {
        AppendFormatted(text, "\n%s / %f", word, double(wordRatio));
        listed++;
    }
    if (listed == kListedWords)
        AppendFormatted(text, "\nAnd up to %d more words.", kEvaluatedWords - kListedWords);
    return text;
}

} // namespace

void EstimateRefFilesAndDisplay(BMessage* message) {
    entry_ref ref;
    for (int32 index = 0; message->FindRef("refs", index, &ref) == B_OK; index++) {
        BPath path;
        if (!ResolveReference(ref, &path))
            continue;
        BMessage reply;
        if (!Evaluate(path.Path(), &reply))
            return;
        const std::string text = EstimateText(path.Path(), reply);
        auto* alert = new (std::nothrow) BAlert("Estimate", text.c_str(), "OK", nullptr, nullptr,
                                                B_WIDTH_AS_USUAL, B_INFO_ALERT);
        if (alert != nullptr)
            alert->Go();
    }
}
