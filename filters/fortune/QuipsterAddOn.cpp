// The entry points of the Quipster add-on, looked up by name by the mail
// daemon: the filter on its settings, and the panel that edits them.
#include "ConfigView.h"
#include "FortuneFilter.h"

#include <MailAddOn.h>

#include <new>

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                                                  Gullwing::Mail::StatusView*) {
    return new (std::nothrow) FortuneFilter(settings);
}

MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage* settings, BMessage*) {
    auto* view = new (std::nothrow) ConfigView;
    if (view != nullptr)
        view->SetTo(settings);
    return view;
}
