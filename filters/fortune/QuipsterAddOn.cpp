// The entry points of the Quipster add-on, looked up by name by the mail
// daemon: the filter on its settings.
#include "FortuneFilter.h"

#include <MailAddOn.h>

#include <new>

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                                                  Gullwing::Mail::StatusView*) {
    return new (std::nothrow) FortuneFilter(settings);
}
