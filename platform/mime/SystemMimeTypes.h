// The platform's own MIME types, with which a new MIME database starts.
#pragma once

#include <Message.h>

#include <vector>

namespace BPrivate {

// text/x-email: e-mail messages, with the attributes that the mail system
// writes on message files (MAIL:subject, MAIL:from, MAIL:to, MAIL:when,
// MAIL:status, MAIL:flags, ...).
std::vector<BMessage> SystemTypeRecords();

} // namespace BPrivate
