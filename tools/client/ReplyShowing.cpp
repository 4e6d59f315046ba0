// Showing the reply to a command.
#include "ReplyShowing.h"

#include "ClientExit.h"
#include "CommandSuggestion.h"
#include "CommandTextExcerpt.h"
#include "PropertyTable.h"
#include "ReplyPrinting.h"
#include "ServerSignature.h"

#include <Errors.h>

#include <iostream>
#include <strings.h>

namespace client {

namespace {

// A reply that no command of the suite gave: the application did not take
// the command at all.
void ReportRefusal(const BMessage& reply) {
    std::cerr << kProgramName << ": the application did not take the command";
    int32 error = 0;
    if (reply.FindInt32(g_ErrorName, &error) == B_OK)
        std::cerr << ", error " << error << " (" << StatusText(error) << ")";
    const char* message = nullptr;
    if (reply.FindString(g_MessageName, &message) == B_OK)
        std::cerr << ", message: " << message;
    std::cerr << "." << std::endl;
}

// Only ChaffwickServer's vocabulary is known here; signatures match in any
// letter case.
void SuggestNearestCommand(const Options& options) {
    if (strcasecmp(options.signature, g_CWKAppSignature) != 0)
        return;
    const std::string suggestion = SuggestCommand(options.command, options.property);
    if (!suggestion.empty())
        std::cerr << kProgramName << ": did you mean `" << suggestion << "`?" << std::endl;
}

bool Succeeded(const BMessage& reply) {
    return reply.GetInt32(g_ErrorName, -1) == 0;
}

// A failure's line on the standard error stream quotes only the start of a
// long command.
void PrintFailure(BMessage* reply) {
    reply->ReplaceString(g_CommandTextName,
                         CommandTextExcerpt(reply->GetString(g_CommandTextName, "")).c_str());
    PrintReply(std::cerr, *reply);
}

} // namespace

bool ReportFailure(const Options& options, BMessage* reply) {
    if (!reply->HasString(g_CommandTextName)) {
        ReportRefusal(*reply);
        SuggestNearestCommand(options);
        return true;
    }
    if (Succeeded(*reply))
        return false;
    PrintFailure(reply);
    return true;
}

int ShowReply(const Options& options, BMessage* reply) {
    if (options.quit)
        return kSucceeded;
    if (!options.resultOnly && reply->HasString(g_CommandTextName)) {
        PrintReply(std::cout, *reply);
        return Succeeded(*reply) ? kSucceeded : kFailed;
    }
    if (ReportFailure(options, reply))
        return kFailed;
    PrintResultValue(std::cout, *reply);
    std::cout << std::endl;
    return kSucceeded;
}

} // namespace client
