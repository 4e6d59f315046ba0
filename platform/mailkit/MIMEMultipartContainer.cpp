/*
 * Gives a multipart's own text, the pieces before and after its parts, as its decoded data; the
 * parts themselves are left to Container. The pieces are joined first, then converted to UTF-8 and
 * written in one go.
 */
#include "MIMEMultipartContainer.h"

#include "CharsetConversion.h"
#include "ParsedMessage.h"
#include "StreamBytes.h"

#include <utility>

namespace Gullwing::Mail {

MIMEMultipartContainer::MIMEMultipartContainer(const PartSource& source) : Container(source) {}

status_t MIMEMultipartContainer::GetDecodedData(BPositionIO* data) {
    if (data == nullptr)
        return B_BAD_VALUE;
    if (!GMIME_IS_MULTIPART(Part()))
        return B_OK; // set to a header alone
    GMimeMultipart* multipart = GMIME_MULTIPART(Part());
    std::string text;
    for (const char* piece :
         {g_mime_multipart_get_prologue(multipart), g_mime_multipart_get_epilogue(multipart)}) {
        if (piece == nullptr || *piece == '\0')
            continue;
        // No newline leads the text when the prologue is empty.
        if (!text.empty())
            text += '\n';
        text += piece;
    }
    return WriteBytes(data, ConvertToUtf8(std::move(text), nullptr));
}

} // namespace Gullwing::Mail
