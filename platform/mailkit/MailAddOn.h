// The two entry points that every mail filter add-on exports with C
// linkage, and that the daemon looks up by name after dlopen:
// instantiate_mailfilter makes the filter of one chain run on its settings
// (which carry the "chain_runner" pointer); instantiate_config_panel makes
// the view that edits those settings (and the chain's meta data), to be
// put in a window by the host and asked to Archive what the user chose.
#pragma once

class BMessage;
class BView;

namespace Gullwing::Mail {
class Filter;
class StatusView;
} // namespace Gullwing::Mail

// The add-ons are built with hidden symbols; these two are their only exports.
#define MAIL_ADD_ON_EXPORT extern "C" __attribute__((visibility("default")))

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter*
instantiate_mailfilter(BMessage* settings, Gullwing::Mail::StatusView* status);
MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage* settings, BMessage* metadata);

namespace Gullwing::Mail {

typedef Filter* (*InstantiateFilterFunction)(BMessage* settings, StatusView* status);
typedef BView* (*InstantiatePanelFunction)(BMessage* settings, BMessage* metadata);

constexpr const char* kInstantiateFilterName = "instantiate_mailfilter";
constexpr const char* kInstantiatePanelName = "instantiate_config_panel";
// The name of the ChainRunner pointer in a filter's settings.
constexpr const char* kChainRunnerField = "chain_runner";

} // namespace Gullwing::Mail
