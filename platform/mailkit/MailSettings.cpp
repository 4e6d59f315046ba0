// Settings: the default outbound chain, from the daemon's chain file.
#include "MailSettings.h"

#include "ChainStore.h"

namespace Gullwing::Mail {

Settings::Settings() {
    BString path;
    ChainStore store;
    m_Status = ChainStore::DefaultPath(&path);
    if (m_Status == B_OK)
        m_Status = store.Load(path.String(), nullptr);
    if (m_Status == B_OK)
        m_DefaultOutboundChainID = store.DefaultOutboundChainID();
}

} // namespace Gullwing::Mail
