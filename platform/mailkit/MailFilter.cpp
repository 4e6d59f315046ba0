// Filter: the base of every mail daemon filter.
#include "MailFilter.h"

namespace Gullwing::Mail {

Filter::Filter(BMessage*) {}

Filter::~Filter() = default;

status_t Filter::InitCheck(BString*) {
    return B_OK;
}

void Filter::_ReservedFilter1() {}
void Filter::_ReservedFilter2() {}
void Filter::_ReservedFilter3() {}
void Filter::_ReservedFilter4() {}

} // namespace Gullwing::Mail
