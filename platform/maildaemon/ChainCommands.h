// ChainCommands: the commands that show and edit the chain file. Each one
// that changes the chains loads the file, changes it and saves it whole.
#pragma once

#include "CommandLine.h"

namespace MailDaemon {

int ListChains(const Arguments& arguments);
int NewChain(const Arguments& arguments);
int RemoveChain(const Arguments& arguments);
int SetDefault(const Arguments& arguments);
int SetMeta(const Arguments& arguments);
int AddFilter(const Arguments& arguments);
int RemoveFilter(const Arguments& arguments);
int SetFilter(const Arguments& arguments);
int UnsetFilter(const Arguments& arguments);
int SetSender(const Arguments& arguments);
int SetTimeout(const Arguments& arguments);

} // namespace MailDaemon
