#include "FileEvaluation.h"

#include "CWKApp.h"
#include "ErrorText.h"
#include "SpamEvaluation.h"

#include <DataIO.h>
#include <File.h>
#include <Message.h>
#include <RegularFile.h>

#include <cstring>

const char* const g_AttributeNameSpamRatio = "MAIL:ratio_spam";

namespace {

constexpr const char* kSubjectAttributeName = "MAIL:subject";
constexpr size_t kSubjectBufferSize = 2000;
constexpr const char* kSpamTagStart = "[Spam ";

// The subject without its leading spam tag, or null when it has none: the
// tag runs from "[Spam " to the first ']', which must be followed by a space.
const char* TextAfterSpamTag(const char* subject) {
    if (strncmp(subject, kSpamTagStart, strlen(kSpamTagStart)) != 0)
        return nullptr;
    const char* closing = strchr(subject, ']');
    if (closing == nullptr || closing[1] != ' ')
        return nullptr;
    return closing + 2;
}

// The spam ratio that the evaluation just added: the last "result" item, so
// that a reply that already held one still marks the file with the new one.
bool FindNewestResult(const BMessage& reply, float* ratio) {
    type_code type;
    int32 count = 0;
    if (reply.GetInfo(g_ResultName, &type, &count) != B_OK || type != B_FLOAT_TYPE || count < 1)
        return false;
    return reply.FindFloat(g_ResultName, count - 1, ratio) == B_OK;
}

// Records the ratio of a successful evaluation on the file it came from.
// Marking the file is a courtesy: a volume without attributes or a read-only
// one still gets its evaluation.
void MarkEvaluatedFile(BFile& file, const BMessage& replyMessage) {
    float ratio;
    if (!FindNewestResult(replyMessage, &ratio))
        return;
    file.WriteAttr(g_AttributeNameSpamRatio, B_FLOAT_TYPE, 0, &ratio, sizeof ratio);
    RemoveSpamPrefixFromSubjectAttribute(&file);
}

} // namespace

status_t RemoveSpamPrefixFromSubjectAttribute(BNode* node) {
    if (node == nullptr)
        return B_BAD_VALUE;
    char subject[kSubjectBufferSize];
    const ssize_t amountRead =
        node->ReadAttr(kSubjectAttributeName, B_STRING_TYPE, 0, subject, sizeof subject - 1);
    if (amountRead <= 0 || size_t(amountRead) >= sizeof subject - 1)
        return B_OK;
    subject[amountRead] = '\0';

    const char* rest = TextAfterSpamTag(subject);
    if (rest == nullptr)
        return B_OK;
    node->RemoveAttr(kSubjectAttributeName);
    const ssize_t written =
        node->WriteAttr(kSubjectAttributeName, B_STRING_TYPE, 0, rest, strlen(rest) + 1);
    return written > 0 ? B_OK : status_t(written);
}

status_t CWKApp::EvaluateFile(const char* pathName, BMessage* replyMessage, char* errorMessage) {
    status_t status = BPrivate::NonRegularFileStatus(pathName);
    if (status != B_OK) {
        SetErrorText(errorMessage,
                     "Problems opening file \"%s\" for evaluating: it is not a regular file",
                     pathName != nullptr ? pathName : "");
        return status;
    }
    BFile file(pathName, B_READ_ONLY);
    status = file.InitCheck();
    if (status != B_OK) {
        SetErrorText(errorMessage, "Problems opening file \"%s\" for evaluating",
                     pathName != nullptr ? pathName : "");
        return status;
    }
    status = EvaluatePositionIO(&file, pathName, replyMessage, errorMessage);
    if (status == B_OK)
        MarkEvaluatedFile(file, *replyMessage);
    return status;
}

status_t EvaluateFileWords(const CWKApp& app, BFile& file, const char* pathName,
                           const WordSet& words, const WordRecords& records, BMessage* replyMessage,
                           char* errorMessage) {
    const status_t status =
        EvaluateWords(app, words, records, pathName, replyMessage, errorMessage);
    if (status == B_OK)
        MarkEvaluatedFile(file, *replyMessage);
    return status;
}

status_t CWKApp::EvaluateString(const char* text, int32 textLength, BMessage* replyMessage,
                                char* errorMessage) {
    if (textLength < 0 || (text == nullptr && textLength > 0)) {
        SetErrorText(errorMessage, "Unable to evaluate %ld bytes of text: %s", long(textLength),
                     textLength < 0 ? "the length is negative" : "no text given");
        return B_BAD_VALUE;
    }
    BMemoryIO stream(static_cast<const void*>(text), size_t(textLength));
    return EvaluatePositionIO(&stream, g_MemoryBufferName, replyMessage, errorMessage);
}
