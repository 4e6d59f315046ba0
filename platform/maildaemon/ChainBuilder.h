// ChainBuilder: the filters of one run of a chain, made from their add-ons.
// Each filter gets a copy of its stored settings, kept for the whole run,
// with the run's ChainRunner under "chain_runner". Every filter is made and
// checked before the run starts, so a chain that cannot be built wholly
// never touches a message. Destruction keeps the order the add-ons need:
// the filters, their settings and the runner's callbacks go before the
// libraries whose code they run.
#pragma once

#include "AddOnLibrary.h"

#include <ChainRunner.h>
#include <MailChain.h>
#include <MailFilter.h>
#include <Message.h>

#include <memory>
#include <string>
#include <vector>

namespace Gullwing::Mail {
class StatusView;
}

namespace MailDaemon {

struct FilterFailure {
    std::string addOnPath;
    std::string reason;
};

class ChainBuilder {
public:
    explicit ChainBuilder(Gullwing::Mail::Chain* chain);
    ChainBuilder(const ChainBuilder&) = delete;
    ChainBuilder& operator=(const ChainBuilder&) = delete;

    // Makes every filter of the chain; false, with one entry in failures for
    // each filter that cannot be used, when any of them fails.
    bool Build(Gullwing::Mail::StatusView* status, std::vector<FilterFailure>* failures);

    Gullwing::Mail::ChainRunner* Runner() { return &m_Runner; }
    const std::vector<Gullwing::Mail::Filter*>& Filters() const { return m_FilterPointers; }

private:
    bool BuildFilter(const Gullwing::Mail::ChainFilter& stored, Gullwing::Mail::StatusView* status,
                     std::string* reason);

    Gullwing::Mail::Chain* m_Chain;
    std::vector<std::unique_ptr<AddOnLibrary>> m_Libraries;
    Gullwing::Mail::ChainRunner m_Runner;
    std::vector<std::unique_ptr<BMessage>> m_Settings;
    std::vector<std::unique_ptr<Gullwing::Mail::Filter>> m_Filters;
    std::vector<Gullwing::Mail::Filter*> m_FilterPointers;
};

} // namespace MailDaemon
