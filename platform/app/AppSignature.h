// Application signatures: "application/" followed by a MIME subtype. Letter
// case does not matter in them.
#pragma once

#include <string>

namespace BPrivate {

bool IsValidAppSignature(const char* signature);

// A file name that stands for the signature, the same for every spelling of
// its letters: "application-" and the subtype in lower case.
std::string AppSignatureFileName(const char* signature);

} // namespace BPrivate
