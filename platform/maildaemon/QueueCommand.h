// QueueCommand: "queue [--chain CHAIN] FILE...": copies each file into the
// chain's outbox folder as a message waiting to be sent.
#pragma once

#include "CommandLine.h"

namespace MailDaemon {

int QueueFiles(const Arguments& arguments);

} // namespace MailDaemon
