// Training: the distinct words of a message are counted under its class. A
// file remembers its class in an attribute, so that training it again is
// skipped, or moves it from its old class to the new one.
#include "Training.h"

#include "CWKApp.h"
#include "DatabaseFile.h"
#include "ErrorReporting.h"
#include "ErrorText.h"
#include "FileEvaluation.h"

#include <DataIO.h>
#include <File.h>
#include <FormatText.h>
#include <Message.h>
#include <RegularFile.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

constexpr size_t kClassificationBufferSize = 256;
constexpr const char* kNoteTitle = "Note";

// The totals must stay below this sum, so that serial numbers never wrap.
constexpr uint64 kDatabaseFullSum = 0xFFFFFFF0;

enum class Classification { None, Genuine, Spam };

const char* ClassText(bool spam) {
    return spam ? g_ClassifiedSpam : g_ClassifiedGenuine;
}

// The class recorded on a stream, and whether the stream is a node that
// has no classification attribute at all, which then needs no removing.
struct RecordedClass {
    Classification previous = Classification::None;
    bool attributeMissing = false;
};

// The class recorded on the stream, when it is a file system node whose
// attribute reads "Spam" or "Genuine" in any mix of cases.
RecordedClass PreviousClassification(BPositionIO* stream) {
    BNode* node = dynamic_cast<BNode*>(stream);
    if (node == nullptr)
        return {};
    char text[kClassificationBufferSize];
    const ssize_t amountRead =
        node->ReadAttr(g_AttributeNameClassification, B_STRING_TYPE, 0, text, sizeof text - 1);
    if (amountRead <= 0)
        return {Classification::None, amountRead == B_ENTRY_NOT_FOUND};
    text[amountRead] = '\0';
    if (strcasecmp(text, g_ClassifiedSpam) == 0)
        return {Classification::Spam, false};
    if (strcasecmp(text, g_ClassifiedGenuine) == 0)
        return {Classification::Genuine, false};
    return {};
}

// Records the class on the stream when it is a node, replacing whatever
// attribute of that name it had. Training does not depend on it, so
// failures are left alone.
void WriteClassification(BPositionIO* stream, bool spam, const RecordedClass& recorded) {
    BNode* node = dynamic_cast<BNode*>(stream);
    if (node == nullptr)
        return;
    const char* text = ClassText(spam);
    if (!recorded.attributeMissing)
        node->RemoveAttr(g_AttributeNameClassification);
    node->WriteAttr(g_AttributeNameClassification, B_STRING_TYPE, 0, text, strlen(text) + 1);
}

// Counts stop at the largest value rather than wrap: a word read from a file
// may already hold it.
void Increment(uint32& count) {
    if (count < 0xFFFFFFFF)
        count++;
}

void DecrementIfPositive(uint32& count) {
    if (count > 0)
        count--;
}

// The word's record, inserted with both counts 0 when it is new; null when
// there is no memory for it.
StatisticsStruct* FindOrAddWord(CWKApp& app, std::string_view word) {
    const size_t sizeBefore = app.m_WordMap.size();
    StatisticsStruct* statistics = app.m_WordMap.FindOrAdd(word);
    if (app.m_WordMap.size() != sizeBefore)
        app.m_WordCount++;
    return statistics;
}

// Composes a note into errorMessage and shows it.
__attribute__((format(printf, 2, 3))) void ShowNote(char* errorMessage, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(errorMessage, g_ErrorTextSize, format, arguments);
    va_end(arguments);
    DisplayErrorMessage(errorMessage, 0, kNoteTitle);
}

// What training one message leaves: its words and their records in the
// database, so that the message can be scored without reading or looking
// them up again. counted is false when the message was skipped as already
// classified, and then nothing was read.
struct TrainedMessage {
    WordSet words;
    WordRecords records;
    bool counted = false;
};

// Counts every word of a message under its class, taking it out of the other
// class when the message is re-classified.
status_t CountWords(CWKApp& app, bool spam, bool reclassifying, uint32 serialNumber,
                    const char* name, TrainedMessage& message, char* errorMessage) {
    message.records.reserve(message.words.size());
    for (const std::string& word : message.words) {
        StatisticsStruct* statistics = FindOrAddWord(app, word);
        if (statistics == nullptr) {
            SetErrorText(
                errorMessage,
                "Failed to insert new database entry for word \"%s\", while processing file "
                "\"%s\"",
                word.c_str(), name);
            return B_NO_MEMORY;
        }
        statistics->age = serialNumber;
        Increment(spam ? statistics->spamCount : statistics->genuineCount);
        if (reclassifying)
            DecrementIfPositive(spam ? statistics->genuineCount : statistics->spamCount);
        message.records.push_back(statistics);
    }
    return B_OK;
}

// Counts the message's words under its class.
status_t TrainMessage(CWKApp& app, bool spam, BPositionIO* stream, const char* optionalFileName,
                      TrainedMessage& message, char* errorMessage) {
    const char* name = NameOrEmpty(optionalFileName);
    // Summed in 64 bits: totals read from a file could wrap a 32-bit sum
    // back into the allowed range.
    const uint64 messageSum = uint64(app.m_TotalSpamMessages) + app.m_TotalGenuineMessages;
    if (messageSum >= kDatabaseFullSum) {
        SetErrorText(
            errorMessage,
            "The database is full!  There are %llu messages in it and we can't add any more "
            "without overflowing the maximum integer representation in 32 bits",
            (unsigned long long)messageSum);
        return B_NO_MEMORY;
    }
    const uint32 serialNumber = uint32(messageSum);

    bool reclassifying = false;
    const RecordedClass recorded =
        app.m_IgnorePreviousClassification ? RecordedClass{} : PreviousClassification(stream);
    if (recorded.previous != Classification::None) {
        const bool previouslySpam = recorded.previous == Classification::Spam;
        if (previouslySpam == spam) {
            ShowNote(errorMessage,
                     "Ignoring file \"%s\" since it seems to have already been classified as %s.",
                     name, ClassText(spam));
            return B_OK;
        }
        ShowNote(errorMessage, "Changing existing classification of file \"%s\" from %s to %s.",
                 name, ClassText(previouslySpam), ClassText(spam));
        reclassifying = true;
    }

    status_t status =
        app.GetWordsFromPositionIO(stream, optionalFileName, message.words, errorMessage);
    if (status != B_OK)
        return status;

    message.counted = true;
    app.m_DatabaseHasChanged = true;
    uint32& addedTotal = spam ? app.m_TotalSpamMessages : app.m_TotalGenuineMessages;
    uint32& otherTotal = spam ? app.m_TotalGenuineMessages : app.m_TotalSpamMessages;
    addedTotal++;
    if (reclassifying)
        DecrementIfPositive(otherTotal);
    WriteClassification(stream, spam, recorded);
    return CountWords(app, spam, reclassifying, serialNumber, name, message, errorMessage);
}

} // namespace

status_t CWKApp::AddPositionIOToDatabase(bool spam, BPositionIO* stream,
                                         const char* optionalFileName, char* errorMessage) {
    TrainedMessage message;
    return TrainMessage(*this, spam, stream, optionalFileName, message, errorMessage);
}

status_t CWKApp::AddFileToDatabase(bool spam, const char* pathName, char* errorMessage,
                                   bool* skipped) {
    status_t status = BPrivate::NonRegularFileStatus(pathName);
    if (status != B_OK) {
        SetErrorText(errorMessage,
                     "Unable to open file \"%s\" for reading: it is not a regular file",
                     NameOrEmpty(pathName));
        return status;
    }
    BFile file(pathName, B_READ_ONLY);
    status = file.InitCheck();
    if (status != B_OK) {
        SetErrorText(errorMessage, "Unable to open file \"%s\" for reading", NameOrEmpty(pathName));
        return status;
    }
    TrainedMessage message;
    status = TrainMessage(*this, spam, &file, pathName, message, errorMessage);
    if (status != B_OK)
        return status;
    if (skipped != nullptr)
        *skipped = !message.counted;
    // The file's ratio should reflect the database that now includes it. The
    // words just counted are the file's words, so they are scored as they
    // are; only a skipped file is read again.
    BMessage scratchReply;
    if (!message.counted)
        return EvaluateFile(pathName, &scratchReply, errorMessage);
    return EvaluateFileWords(*this, file, pathName, message.words, message.records, &scratchReply,
                             errorMessage);
}

status_t CWKApp::AddStringToDatabase(bool spam, const char* text, char* errorMessage) {
    if (text == nullptr) {
        SetErrorText(errorMessage, "No text given to add to the database");
        return B_BAD_VALUE;
    }
    BMemoryIO stream(static_cast<const void*>(text), strlen(text));
    return AddPositionIOToDatabase(spam, &stream, g_MemoryBufferName, errorMessage);
}
