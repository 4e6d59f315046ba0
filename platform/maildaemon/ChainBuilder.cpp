// ChainBuilder: loading the add-ons of a chain and making its filters.
#include "ChainBuilder.h"

#include <Errors.h>
#include <MailAddOn.h>
#include <String.h>

namespace MailDaemon {

// Makes the filters of a chain in stored order, each by loading its library, calling the entry
// point with a private copy of the settings, and checking the result. The objects are kept in
// members, because the filters go on using the library code and the settings after Build returns.
ChainBuilder::ChainBuilder(Gullwing::Mail::Chain* chain) : m_Chain(chain), m_Runner(chain) {}

bool ChainBuilder::Build(Gullwing::Mail::StatusView* status, std::vector<FilterFailure>* failures) {
    for (const Gullwing::Mail::ChainFilter& stored : m_Chain->Filters()) {
        std::string reason;
        if (!BuildFilter(stored, status, &reason))
            failures->push_back({stored.addOnPath.Std(), reason});
    }
    // The result is right only if the caller passes an empty vector, since older entries would
    // count as failures too.
    return failures->empty();
}

bool ChainBuilder::BuildFilter(const Gullwing::Mail::ChainFilter& stored,
                               Gullwing::Mail::StatusView* status, std::string* reason) {
    auto library = std::make_unique<AddOnLibrary>();
    if (library->Load(stored.addOnPath.Std(), reason) != B_OK)
        return false;
    Gullwing::Mail::InstantiateFilterFunction instantiate = library->FilterEntry(reason);
    m_Libraries.push_back(std::move(library));
    if (instantiate == nullptr)
        return false;

    auto settings = std::make_unique<BMessage>(stored.settings);
    // A stored field of this name must go first, or a lookup would find it ahead of the pointer
    // added next.
    settings->RemoveName(Gullwing::Mail::kChainRunnerField);
    settings->AddPointer(Gullwing::Mail::kChainRunnerField, &m_Runner);
    std::unique_ptr<Gullwing::Mail::Filter> filter(instantiate(settings.get(), status));
    m_Settings.push_back(std::move(settings));
    if (filter == nullptr) {
        *reason = "instantiate_mailfilter made no filter";
        return false;
    }
    BString text;
    const status_t check = filter->InitCheck(&text);
    // A filter that fails its check is listed too, so Filters() is fit for a run only after Build
    // returned true.
    m_FilterPointers.push_back(filter.get());
    m_Filters.push_back(std::move(filter));
    if (check != B_OK) {
        *reason = text.IsEmpty() ? std::string(StatusText(check)) : text.Std();
        return false;
    }
    return true;
}

} // namespace MailDaemon
