// The Outbox add-on's two entry points: the producer of a chain run, and the
// panel that chooses the chain's source folder (its meta data "path").
#include "DiskProducer.h"

#include <FileConfigView.h>
#include <FindDirectory.h>
#include <MailAddOn.h>
#include <Path.h>
#include <StorageDefs.h>

#include <new>

namespace {

// The folder suggested when the chain has none yet: mail/out in the home
// folder.
BString SuggestedFolder() {
    BPath home;
    if (find_directory(B_USER_DIRECTORY, &home) != B_OK || home.Append("mail/out") != B_OK)
        return BString();
    return BString(home.Path());
}

} // namespace

Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                               Gullwing::Mail::StatusView* status) {
    return new (std::nothrow) DiskProducer(settings, status);
}

BView* instantiate_config_panel(BMessage* settings, BMessage* metadata) {
    auto* view = new (std::nothrow) Gullwing::Mail::FileConfigView(
        "Source Folder:", "path", true, SuggestedFolder().String(), B_DIRECTORY_NODE);
    if (view != nullptr)
        view->SetTo(settings, metadata);
    return view;
}
