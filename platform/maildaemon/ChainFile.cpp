// ChainFile: loading, looking up and saving the chains for one command.
#include "ChainFile.h"

#include "CommandLine.h"
#include "Diagnostics.h"

#include <Errors.h>

namespace MailDaemon {

// Stands between the commands and the chain store, turning store errors into a printed message and
// an exit status that callers just pass on. Load must come first: it records the path that Save
// writes back to and fills the store that the lookups search. The lookups hand out pointers into
// that loaded data, so edits through them reach the disk only with Save.
int ChainFile::Load() {
    BString path;
    status_t status = Gullwing::Mail::ChainStore::DefaultPath(&path);
    if (status != B_OK) {
        ReportError(std::string("cannot find the chain file: ") + StatusText(status));
        return kExitNotCarriedOut;
    }
    m_Path = path.Std();
    BString error;
    if (m_Store.Load(m_Path.c_str(), &error) != B_OK) {
        ReportError(error.Std());
        return kExitNotCarriedOut;
    }
    return kExitSuccess;
}

int ChainFile::Save() const {
    BString error;
    if (m_Store.Save(m_Path.c_str(), &error) != B_OK) {
        ReportError(error.Std());
        return kExitNotCarriedOut;
    }
    return kExitSuccess;
}

int ChainFile::FindChain(const std::string& text, Gullwing::Mail::Chain** chain) {
    int32 id = 0;
    // "7x" or "-1" is a usage error, while a well-formed ID that no chain has ends in
    // kExitNotCarriedOut below.
    if (!ParseNumber(text, 0, &id))
        return UsageError("'" + text + "' is not a chain ID");
    *chain = m_Store.FindChain(id);
    if (*chain == nullptr) {
        ReportError("no chain " + text);
        return kExitNotCarriedOut;
    }
    return kExitSuccess;
}

int ChainFile::FindDefaultChain(Gullwing::Mail::Chain** chain) {
    *chain = m_Store.FindChain(m_Store.DefaultOutboundChainID());
    if (*chain == nullptr) {
        ReportError("there is no default outbound chain");
        return kExitNotCarriedOut;
    }
    return kExitSuccess;
}

int ChainFile::FindFilter(Gullwing::Mail::Chain* chain, const std::string& text,
                          Gullwing::Mail::ChainFilter** filter) {
    int32 index = 0;
    if (!ParseNumber(text, 0, &index))
        return UsageError("'" + text + "' is not a filter index");
    // ParseNumber has refused negative numbers, so the cast cannot wrap. With three filters 0 to 2
    // pass, and with none every index fails.
    if (size_t(index) >= chain->Filters().size()) {
        ReportError("chain " + std::to_string(chain->ID()) + " has no filter " + text);
        return kExitNotCarriedOut;
    }
    *filter = &chain->Filters()[size_t(index)];
    return kExitSuccess;
}

} // namespace MailDaemon
