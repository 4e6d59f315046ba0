// TextComponent: a text part (text/anything, or a part of no declared type).
#pragma once

#include "MailComponent.h"

namespace Gullwing::Mail {

class TextComponent : public Component {
public:
    explicit TextComponent(const PartSource& source);

    // Writes the text in UTF-8: transfer encoding undone, then converted from
    // its declared charset. Bytes that the charset cannot read, and text in an
    // unknown or undeclared charset, are kept: read as UTF-8 where they form
    // it and as Windows-1252 otherwise.
    status_t GetDecodedData(BPositionIO* data) override;
};

} // namespace Gullwing::Mail
