// The component class for each kind of GMime object.
#pragma once

#include "MailComponent.h"
#include "ParsedMessage.h"

namespace Gullwing::Mail {

// A Message for a message, a MIMEMultipartContainer for a multipart, a
// Container for an attached message part, a TextComponent for a text part
// and a plain Component for any other leaf part.
std::unique_ptr<Component> NewComponent(const PartSource& source);

} // namespace Gullwing::Mail
