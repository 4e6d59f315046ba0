// What one parsed GMime object holds: its declared type and its content.
#pragma once

#include <SupportDefs.h>

#include <gmime/gmime.h>

#include <string>

namespace Gullwing::Mail {

// "type/subtype" from the object's Content-Type field; empty when it has none
// or one that names no type. For a message, the field of its header (which
// describes its body).
std::string DeclaredType(GMimeObject* object);

// The charset parameter of the object's content type, or NULL.
const char* DeclaredCharset(GMimeObject* object);

// The content of a leaf part with its transfer encoding (base64,
// quoted-printable, x-uuencode) undone; GMime skips what does not decode.
// B_NO_INIT when the object is not a leaf part.
status_t DecodedContent(GMimeObject* object, std::string* bytes);

} // namespace Gullwing::Mail
