// SendCommand: building the chain, choosing its sender, running it and
// reporting the outcome.
#include "SendCommand.h"

#include "ChainBuilder.h"
#include "ChainFile.h"
#include "Diagnostics.h"
#include "FolderSender.h"
#include "OutboundRun.h"
#include "SendmailSender.h"
#include "TerminalStatusView.h"

#include <memory>
#include <unistd.h>

namespace MailDaemon {

namespace {

std::unique_ptr<MessageSender> SenderOf(const Gullwing::Mail::Chain& chain) {
    const Gullwing::Mail::ChainSender& sender = chain.Sender();
    if (sender.kind == Gullwing::Mail::SenderKind::Folder)
        return std::make_unique<FolderSender>(sender.target.Std());
    // Every kind other than Folder is sent this way, so a new SenderKind needs its own case above.
    return std::make_unique<SendmailSender>(sender.target.Std(), sender.timeoutSeconds);
}

// kExitSuccess when chain can run: outbound, with a producer.
int CheckRunnable(const Gullwing::Mail::Chain& chain) {
    const std::string name = "chain " + std::to_string(chain.ID());
    if (chain.Direction() != Gullwing::Mail::ChainDirection::Outbound)
        ReportError(name + " is not an outbound chain");
    else if (chain.Filters().empty())
        ReportError(name + " has no filters");
    else
        return kExitSuccess;
    return kExitNotCarriedOut;
}

// Builds the filters, picks the sender and hands both to OutboundRun, then turns its counts into
// the exit status. The run keeps plain pointers to status and sender, so both are declared before
// it and outlive it.
int Run(Gullwing::Mail::Chain* chain) {
    TerminalStatusView status(stdout, isatty(STDOUT_FILENO) == 1);
    ChainBuilder builder(chain);
    std::vector<FilterFailure> failures;
    // Nothing has been sent at this point: one unusable filter stops the whole run, and each
    // reported failure gets its own line.
    if (!builder.Build(&status, &failures)) {
        for (const FilterFailure& failure : failures)
            ReportError("filter '" + failure.addOnPath + "' cannot be used: " + failure.reason);
        return kExitNotCarriedOut;
    }
    const std::unique_ptr<MessageSender> sender = SenderOf(*chain);
    RunEvents events;
    // Both handlers hold status by reference, which is sound because they are called only while
    // run.Run() is executing. They finish the status view before writing to standard error.
    events.messageFailed = [&status](const std::string& path, const std::string& reason) {
        status.Finish();
        ReportError("message '" + path + "' was not sent: " + reason);
    };
    events.warning = [&status](const std::string& text) {
        status.Finish();
        ReportError("warning: " + text);
    };
    OutboundRun run(builder.Runner(), builder.Filters(), sender.get(), &status, events);
    const RunResult result = run.Run();
    status.Finish();
    if (result.producerFailed)
        ReportError(result.producerReason);
    printf("Sent %d of %d messages.\n", int(result.sent), int(result.handedOut));
    // An empty queue counts as success, since 0 of 0 were sent. 4 of 5 gives kExitSomeNotSent, and
    // so does 3 of 3 when the producer failed before handing out the rest.
    const bool allSent = result.sent == result.handedOut && !result.producerFailed;
    return allSent ? kExitSuccess : kExitSomeNotSent;
}

} // namespace

int SendChain(const Arguments& arguments) {
    ChainFile file;
    int status = file.Load();
    Gullwing::Mail::Chain* chain = nullptr;
    // Each step runs only if the one before succeeded, so chain is dereferenced only after a
    // lookup has reported success. The first failing step's status becomes the exit status.
    if (status == kExitSuccess)
        status = arguments.empty() ? file.FindDefaultChain(&chain)
                                   : file.FindChain(arguments[0], &chain);
    if (status == kExitSuccess)
        status = CheckRunnable(*chain);
    return status == kExitSuccess ? Run(chain) : status;
}

} // namespace MailDaemon
