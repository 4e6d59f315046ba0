// QueueCommand: choosing the chain and its folder, then queueing each file.
#include "QueueCommand.h"

#include "ChainFile.h"
#include "Diagnostics.h"
#include "QueuedCopy.h"

#include <Errors.h>

#include <cstdio>

namespace MailDaemon {

namespace {

constexpr const char* kSourceFolderKey = "path";

int FindQueueChain(ChainFile& file, const Arguments& arguments, Gullwing::Mail::Chain** chain) {
    // Reading arguments[1] relies on QueueFiles having checked that a file follows the chain.
    int status = arguments[0] == "--chain" ? file.FindChain(arguments[1], chain)
                                           : file.FindDefaultChain(chain);
    if (status == kExitSuccess &&
        (*chain)->Direction() != Gullwing::Mail::ChainDirection::Outbound) {
        ReportError("chain " + std::to_string((*chain)->ID()) + " is not an outbound chain");
        status = kExitNotCarriedOut;
    }
    return status;
}

} // namespace

int QueueFiles(const Arguments& arguments) {
    // For "--chain 3 a.eml" the files start at index 2, and the size of 3 passes the check below;
    // "--chain 3" alone is a usage error.
    const size_t firstFile = arguments[0] == "--chain" ? 2 : 0;
    if (arguments.size() <= firstFile)
        return UsageError("queue needs a FILE");
    ChainFile file;
    int status = file.Load();
    Gullwing::Mail::Chain* chain = nullptr;
    if (status == kExitSuccess)
        status = FindQueueChain(file, arguments, &chain);
    if (status != kExitSuccess)
        return status;
    // The empty default makes a missing "path" and an empty one end in the same error, before any
    // file is copied.
    const char* folder = chain->MetaData()->GetString(kSourceFolderKey, "");
    if (folder[0] == '\0') {
        ReportError("chain " + std::to_string(chain->ID()) + " has no \"path\" in its meta data");
        return kExitNotCarriedOut;
    }
    // The comparison is by ID, so naming the default chain with --chain gives the same result as
    // leaving the option out: the copies carry no chain attribute.
    const bool isDefault = chain->ID() == file.Store().DefaultOutboundChainID();
    const QueuedCopy queue(folder, isDefault ? std::nullopt : std::optional<int32>(chain->ID()));
    for (size_t index = firstFile; index < arguments.size(); index++) {
        std::string queued;
        std::string error;
        // One failed file doesn't stop the others. Paths of queued copies go to standard output
        // and errors to standard error, while status keeps the failure to the end even if later
        // files succeed.
        if (queue.Queue(arguments[index], &queued, &error) == B_OK)
            printf("%s\n", queued.c_str());
        else {
            ReportError(error);
            status = kExitNotCarriedOut;
        }
    }
    return status;
}

} // namespace MailDaemon
