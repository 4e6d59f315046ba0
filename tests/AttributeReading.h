// Reading a file's attributes back in tests, the way a user's getfattr would
// see what the programs wrote.
#pragma once

#include <SupportDefs.h>

#include <optional>
#include <string>

namespace testing_support {

// The value of an int32 attribute: exactly four bytes of B_INT32_TYPE.
std::optional<int32> Int32Attribute(const std::string& path, const char* name);
// The data of an attribute as stored (a string's terminating NUL included),
// and its type when type is not null.
std::optional<std::string> RawAttribute(const std::string& path, const char* name,
                                        type_code* type = nullptr);

} // namespace testing_support
