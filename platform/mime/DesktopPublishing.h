// What the desktop learns from the MIME database: the types that have both
// a sniffer rule and a preferred application go into the shared MIME
// database, and the running application gets a desktop entry for those of
// them that it is preferred for and for the types that its signature type
// lists as supported.
#pragma once

#include <SupportDefs.h>

namespace BPrivate {

// Brings the shared MIME package and the running application's desktop
// entry in step with the database; called after every change of it. Without
// an application object there is no running application to describe, and
// only the package is kept.
status_t PublishTypesToDesktop();

} // namespace BPrivate
