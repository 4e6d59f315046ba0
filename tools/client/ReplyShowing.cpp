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

// A failure's line on the standard error stream quotes only the start of a
// long command.
void PrintFailure(BMessage* reply) {
    reply->ReplaceString(g_CommandTextName,
                         CommandTextExcerpt(reply->GetString(g_CommandTextName, "")).c_str());
    PrintReply(std::cerr, *reply);
}

} // namespace

int ShowReply(const Options& options, BMessage* reply) {
    if (options.quit)
        return kSucceeded;
    if (!reply->HasString(g_CommandTextName)) {
        ReportRefusal(*reply);
        SuggestNearestCommand(options);
        return kFailed;
    }
    const bool succeeded = reply->GetInt32(g_ErrorName, -1) == 0;
    if (!options.resultOnly) {
        PrintReply(std::cout, *reply);
    } else if (succeeded) {
        PrintResultValue(std::cout, *reply);
        std::cout << std::endl;
    } else {
        PrintFailure(reply);
    }
    return succeeded ? kSucceeded : kFailed;
}

} // namespace client
