// chaffwick-script: sends one scripting command to a running application
// (ChaffwickServer unless told otherwise), waits for the reply and prints it
// as the server's own command line does, or runs one of its own verbs:
// filter, train and score. `chaffwick-script --help` gives the forms, the
// options and the exit statuses.
#include "ClientExit.h"
#include "ClientOptions.h"
#include "CommandBuilding.h"
#include "MessageFilter.h"
#include "ReplyShowing.h"
#include "ScoringRun.h"
#include "ServerConnection.h"
#include "TrainingRun.h"

#include <Message.h>

using namespace client;

int main(int argc, char** argv) {
    Options options;
    int result = ParseArguments(argc, argv, &options);
    if (result == kInformationShown)
        return kSucceeded;
    if (result != kSucceeded)
        return result;
    if (options.verb == Verb::Filter)
        return RunFilter(options);
    if (options.verb == Verb::Train)
        return RunTraining(options);
    if (options.verb == Verb::Score)
        return RunScoring(options);
    BMessage command;
    result = BuildCommand(options, &command);
    if (result != kSucceeded)
        return result;
    BMessage reply;
    result = SendCommand(options, &command, &reply);
    if (result != kSucceeded)
        return result;
    return ShowReply(options, &reply);
}
