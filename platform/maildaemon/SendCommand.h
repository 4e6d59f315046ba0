// SendCommand: "send [CHAIN]": builds the outbound chain wholly, then runs it.
#pragma once

#include "CommandLine.h"

namespace MailDaemon {

int SendChain(const Arguments& arguments);

} // namespace MailDaemon
