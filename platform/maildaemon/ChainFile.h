// ChainFile: the chain file as the commands use it: loaded whole, looked up
// by the words of the command line, saved whole. Every failure is reported
// on standard error and given back as the command's exit status.
#pragma once

#include <ChainStore.h>

#include <string>

namespace MailDaemon {

class ChainFile {
public:
    // kExitSuccess, or kExitNotCarriedOut when the file cannot be read or
    // is damaged (it is left as it is).
    int Load();
    int Save() const;

    Gullwing::Mail::ChainStore& Store() { return m_Store; }
    // The chain whose ID is text: kExitUsage for a word that is no ID,
    // kExitNotCarriedOut when there is no such chain.
    int FindChain(const std::string& text, Gullwing::Mail::Chain** chain);
    // The default outbound chain, or kExitNotCarriedOut when there is none.
    int FindDefaultChain(Gullwing::Mail::Chain** chain);
    // The filter at the index that text gives, checked as FindChain does.
    static int FindFilter(Gullwing::Mail::Chain* chain, const std::string& text,
                          Gullwing::Mail::ChainFilter** filter);

private:
    std::string m_Path;
    Gullwing::Mail::ChainStore m_Store;
};

} // namespace MailDaemon
