// ChainStore: the mail daemon's chains as its settings file keeps them, a
// flattened message under the user's settings folder
// (chaffwick-maildaemon/chains): one "chain" record per chain (see
// MailChain.h) and the ID of the default outbound chain. A missing file is an
// empty store; a damaged one is refused with its reason and never half read.
// Saving replaces the file whole (private to the user).
#pragma once

#include "MailChain.h"

#include <String.h>

#include <vector>

namespace Gullwing::Mail {

class ChainStore {
public:
    // The file in the user's settings folder.
    static status_t DefaultPath(BString* path);

    status_t Load(const char* path, BString* error);
    // Makes the folder when it is missing.
    status_t Save(const char* path, BString* error) const;

    std::vector<Chain>& Chains() { return m_Chains; }
    const std::vector<Chain>& Chains() const { return m_Chains; }
    Chain* FindChain(int32 id);
    // A new chain with an ID that no chain has; the first outbound chain
    // becomes the default.
    Chain* AddChain(ChainDirection direction, const char* name);
    // -1 when there is none.
    int32 DefaultOutboundChainID() const { return m_DefaultOutboundChainID; }
    void SetDefaultOutboundChainID(int32 id) { m_DefaultOutboundChainID = id; }

private:
    std::vector<Chain> m_Chains;
    int32 m_DefaultOutboundChainID = -1;
};

} // namespace Gullwing::Mail
