// Settings: the mail daemon's settings as a filter sees them: which chain
// is the default outbound chain. Each object reads the daemon's chain file
// afresh when it is made.
#pragma once

#include <String.h>
#include <SupportDefs.h>

namespace Gullwing::Mail {

class Settings {
public:
    Settings(); // reads the chain file at ChainStore::DefaultPath
    status_t InitCheck() const { return m_Status; }
    // -1 when there is no default outbound chain or the file cannot be read.
    int32 DefaultOutboundChainID() const { return m_DefaultOutboundChainID; }

private:
    status_t m_Status;
    int32 m_DefaultOutboundChainID = -1;
};

} // namespace Gullwing::Mail
