// The reply lines are composed in a string with std::to_chars, which gives
// the text of a stream's default number format at a fraction of its cost,
// and written to the stream in one piece.
#include "ReplyPrinting.h"

#include "EvaluationFields.h"
#include "PropertyTable.h"

#include <Errors.h>
#include <Message.h>

#include <charconv>

namespace {

// At most this many of the most telling words follow an evaluation's result.
constexpr int32 kMaximumWordsShown = 50;
// The stream's default precision: six significant digits.
constexpr int kNumberPrecision = 6;
// Room for "-1.23457e-308" and any int32.
constexpr size_t kNumberTextSize = 32;

void AppendInteger(std::string* text, int32 value) {
    char digits[kNumberTextSize];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text->append(digits, end.ptr);
}

void AppendFailure(std::string* line, const char* commandText, int32 error, const BMessage& reply) {
    *line += "Failure of command ";
    *line += commandText;
    *line += ", error ";
    AppendInteger(line, error);
    *line += " (";
    *line += StatusText(error);
    *line += ")";
    const char* message = nullptr;
    if (reply.FindString(g_MessageName, &message) == B_OK) {
        *line += ", message: ";
        *line += message;
    }
    *line += ".";
}

void AppendTopWords(std::string* line, const BMessage& reply) {
    const char* word = nullptr;
    float ratio = 0;
    for (int32 i = 0; i < kMaximumWordsShown && reply.FindString(g_WordsName, i, &word) == B_OK &&
                      reply.FindFloat(g_RatiosName, i, &ratio) == B_OK;
         i++) {
        *line += i == 0 ? "\twith top words:\t" : "\t";
        *line += word;
        *line += '/';
        AppendNumber(line, ratio);
    }
}

void AppendResultValue(std::string* line, const BMessage& reply) {
    const char* text = nullptr;
    int32 number = 0;
    float ratio = 0;
    bool flag = false;
    if (reply.FindString(g_ResultName, &text) == B_OK) {
        *line += '"';
        *line += text;
        *line += '"';
    } else if (reply.FindInt32(g_ResultName, &number) == B_OK) {
        AppendInteger(line, number);
    } else if (reply.FindFloat(g_ResultName, &ratio) == B_OK) {
        AppendNumber(line, ratio);
    } else if (reply.FindBool(g_ResultName, &flag) == B_OK) {
        *line += flag ? "true" : "false";
    } else {
        *line += "just plain success";
    }
}

void AppendSuccess(std::string* line, const char* commandText, const BMessage& reply) {
    *line += "Result of command to ";
    *line += commandText;
    *line += " is:\t";
    AppendResultValue(line, reply);
    int32 count = 0;
    if (reply.FindInt32("count", &count) == B_OK) {
        *line += "\t(count ";
        AppendInteger(line, count);
        *line += ")";
    }
    AppendTopWords(line, reply);
}

} // namespace

// A float reaches a stream as a double, so it is formatted as one.
void AppendNumber(std::string* text, float value) {
    char digits[kNumberTextSize];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, double(value),
                                                   std::chars_format::general, kNumberPrecision);
    text->append(digits, end.ptr);
}

void PrintResultValue(std::ostream& stream, const BMessage& reply) {
    std::string value;
    AppendResultValue(&value, reply);
    stream << value;
}

void PrintReply(std::ostream& stream, const BMessage& reply) {
    const char* commandText = nullptr;
    if (reply.FindString(g_CommandTextName, &commandText) != B_OK)
        return;
    int32 error = -1;
    if (reply.FindInt32(g_ErrorName, &error) != B_OK)
        error = -1;

    std::string line;
    if (error != 0)
        AppendFailure(&line, commandText, error, reply);
    else
        AppendSuccess(&line, commandText, reply);
    line += '\n';
    // One write of the whole line, flushed as std::endl would.
    stream.write(line.data(), std::streamsize(line.size()));
    stream.flush();
}
