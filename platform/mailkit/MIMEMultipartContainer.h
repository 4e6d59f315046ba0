// MIMEMultipartContainer: a multipart part, whose sub-parts are its parts.
#pragma once

#include "MailContainer.h"

namespace Gullwing::Mail {

class MIMEMultipartContainer : public Container {
public:
    explicit MIMEMultipartContainer(const PartSource& source);

    // Writes the text around the parts (the preamble before the first
    // boundary and the epilogue after the last), in UTF-8. A multipart whose
    // boundaries are missing holds all of its text there.
    status_t GetDecodedData(BPositionIO* data) override;
};

} // namespace Gullwing::Mail
