#include "ReplyPrinting.h"

#include "EvaluationFields.h"
#include "PropertyTable.h"

#include <Errors.h>
#include <Message.h>

#include <sstream>

namespace {

// At most this many of the most telling words follow an evaluation's result.
constexpr int32 kMaximumWordsShown = 50;

void PrintFailure(std::ostream& line, const char* commandText, int32 error, const BMessage& reply) {
    line << "Failure of command " << commandText << ", error " << error << " (" << StatusText(error)
         << ")";
    const char* message = nullptr;
    if (reply.FindString(g_MessageName, &message) == B_OK)
        line << ", message: " << message;
    line << ".";
}

void PrintTopWords(std::ostream& line, const BMessage& reply) {
    const char* word = nullptr;
    float ratio = 0;
    for (int32 i = 0; i < kMaximumWordsShown && reply.FindString(g_WordsName, i, &word) == B_OK &&
                      reply.FindFloat(g_RatiosName, i, &ratio) == B_OK;
         i++)
        line << (i == 0 ? "\twith top words:\t" : "\t") << word << "/" << ratio;
}

void PrintSuccess(std::ostream& line, const char* commandText, const BMessage& reply) {
    line << "Result of command to " << commandText << " is:\t";
    PrintResultValue(line, reply);
    int32 count = 0;
    if (reply.FindInt32("count", &count) == B_OK)
        line << "\t(count " << count << ")";
    PrintTopWords(line, reply);
}

} // namespace

void PrintResultValue(std::ostream& stream, const BMessage& reply) {
    const char* text = nullptr;
    int32 number = 0;
    float ratio = 0;
    bool flag = false;
    if (reply.FindString(g_ResultName, &text) == B_OK)
        stream << '"' << text << '"';
    else if (reply.FindInt32(g_ResultName, &number) == B_OK)
        stream << number;
    else if (reply.FindFloat(g_ResultName, &ratio) == B_OK)
        stream << ratio;
    else if (reply.FindBool(g_ResultName, &flag) == B_OK)
        stream << (flag ? "true" : "false");
    else
        stream << "just plain success";
}

void PrintReply(std::ostream& stream, const BMessage& reply) {
    const char* commandText = nullptr;
    if (reply.FindString(g_CommandTextName, &commandText) != B_OK)
        return;
    int32 error = -1;
    if (reply.FindInt32(g_ErrorName, &error) != B_OK)
        error = -1;

    // Composed apart, in the default number format, and written at once.
    std::ostringstream line;
    if (error != 0)
        PrintFailure(line, commandText, error, reply);
    else
        PrintSuccess(line, commandText, reply);
    stream << line.str() << std::endl;
}
