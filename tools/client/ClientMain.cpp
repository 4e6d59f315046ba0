// chaffwick-script: sends one scripting command to a running application
// (ChaffwickServer unless told otherwise), waits for the reply and prints it
// as the server's own command line does. `chaffwick-script --help` gives the
// forms, the options and the exit statuses.
#include "ClientExit.h"
#include "ClientOptions.h"
#include "CommandBuilding.h"
#include "ReplyShowing.h"

#include <Errors.h>
#include <Message.h>
#include <Messenger.h>

#include <iostream>
#include <string>

using namespace client;

namespace {

// Sends the command and shows the reply; the exit status.
int Send(const Options& options, BMessage* command) {
    status_t status = B_OK;
    const BMessenger application(options.signature, -1, &status);
    if (status == B_BAD_VALUE)
        return UsageError(std::string(options.signature) + " is not an application signature");
    if (status != B_OK) {
        std::cerr << kProgramName << ": no application " << options.signature << " is running ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    BMessage reply;
    status = application.SendMessage(command, &reply, options.timeout, options.timeout);
    if (status == B_POSIX_EMSGSIZE)
        return InputError("the command is too large to send");
    if (status != B_OK) {
        std::cerr << kProgramName << ": " << options.signature << " did not answer ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    return ShowReply(options, &reply);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    int result = ParseArguments(argc, argv, &options);
    if (result == kInformationShown)
        return kSucceeded;
    if (result != kSucceeded)
        return result;
    BMessage command;
    result = BuildCommand(options, &command);
    if (result != kSucceeded)
        return result;
    return Send(options, &command);
}
