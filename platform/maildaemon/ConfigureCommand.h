// ConfigureCommand: "configure CHAIN INDEX": the filter's configuration panel
// in a window; what Save archives is stored in the chain file.
#pragma once

#include "CommandLine.h"

namespace MailDaemon {

int ConfigureFilter(const Arguments& arguments);

} // namespace MailDaemon
