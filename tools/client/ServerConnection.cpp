// Sending a command and waiting for the reply.
#include "ServerConnection.h"

#include "ClientExit.h"
#include "ServerSignature.h"
#include "ServerStart.h"

#include <Errors.h>
#include <Messenger.h>

#include <iostream>
#include <string>
#include <strings.h>

namespace client {

namespace {

// Only ChaffwickServer is started; another application is only reached.
bool StartsMissingServer(const Options& options) {
    return StartsServer(options) && strcasecmp(options.signature, g_CWKAppSignature) == 0;
}

} // namespace

int SendCommand(const Options& options, BMessage* command, BMessage* reply) {
    status_t status = B_OK;
    // The constructor looks the application up by its signature; its status tells a malformed
    // signature from an application that is not running.
    BMessenger application(options.signature, -1, &status);
    if (status == B_BAD_VALUE)
        return UsageError(std::string(options.signature) + " is not an application signature");
    // Checked after the malformed signature, which starting a server could not cure. StartServer
    // fills in the messenger, and the old failure left in status is overwritten by the send below.
    if (status != B_OK && StartsMissingServer(options)) {
        const int result = StartServer(options, &application);
        if (result != kSucceeded)
            return result;
    } else if (status != B_OK) {
        std::cerr << kProgramName << ": no application " << options.signature << " is running ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    // The time-out is passed twice, once for delivering the command and once for waiting for the
    // reply.
    status = application.SendMessage(command, reply, options.timeout, options.timeout);
    // Told apart from the other failures because the fault lies in the input, not in the
    // application: it must not end as kNoAnswer.
    if (status == B_POSIX_EMSGSIZE)
        return InputError("the command is too large to send");
    if (status != B_OK) {
        std::cerr << kProgramName << ": " << options.signature << " did not answer ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    return kSucceeded;
}

} // namespace client
