/*
 * Picks the component class by the runtime type of the GMime object and passes the whole source to
 * its constructor; a leaf that is not text, such as an image, falls through to Component.
 */
#include "ComponentFactory.h"

#include "MIMEMultipartContainer.h"
#include "MailMessage.h"
#include "TextComponent.h"

namespace Gullwing::Mail {

std::unique_ptr<Component> NewComponent(const PartSource& source) {
    GMimeObject* object = source.object;
    if (GMIME_IS_MESSAGE(object))
        return std::make_unique<Message>(source);
    if (GMIME_IS_MULTIPART(object))
        return std::make_unique<MIMEMultipartContainer>(source);
    if (GMIME_IS_MESSAGE_PART(object))
        return std::make_unique<Container>(source);
    if (GMIME_IS_TEXT_PART(object))
        return std::make_unique<TextComponent>(source);
    return std::make_unique<Component>(source);
}

} // namespace Gullwing::Mail
