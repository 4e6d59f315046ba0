/*
 * Checks signatures and makes file names from them; AppSignatureFileName skips the prefix by its
 * length alone, so its argument must have passed IsValidAppSignature.
 */
#include "AppSignature.h"

#include <AsciiText.h>
#include <StorageDefs.h>

#include <cstring>
#include <strings.h>

namespace BPrivate {

namespace {

constexpr char kPrefix[] = "application/";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;

// The characters of a MIME token: printable, no blank and none of the
// separators.
bool IsTokenCharacter(char c) {
    // Bytes above 127 fail one of the two bounds, whether char is signed or not.
    return c > ' ' && c < 127 && strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

} // namespace

bool IsValidAppSignature(const char* signature) {
    if (signature == nullptr || strncasecmp(signature, kPrefix, kPrefixLength) != 0)
        return false;
    const size_t length = strlen(signature);
    if (length == kPrefixLength || length >= size_t(B_MIME_TYPE_LENGTH))
        return false;
    for (const char* c = signature + kPrefixLength; *c != '\0'; c++) {
        if (!IsTokenCharacter(*c))
            return false;
    }
    return true;
}

std::string AppSignatureFileName(const char* signature) {
    std::string name = "application-";
    // A valid subtype holds no slash, so the result is one path component: "Application/X-Foo"
    // gives "application-x-foo".
    for (const char* c = signature + kPrefixLength; *c != '\0'; c++)
        name += AsciiToLower(*c);
    return name;
}

} // namespace BPrivate
