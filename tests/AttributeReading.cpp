/*
 * Reads an attribute's type and data through BNode, and checks both before narrowing them to an
 * int32. A missing attribute or a short read gives nullopt.
 */
#include "AttributeReading.h"

#include <Node.h>
#include <TypeConstants.h>

namespace testing_support {

std::optional<int32> Int32Attribute(const std::string& path, const char* name) {
    type_code type = 0;
    const std::optional<std::string> data = RawAttribute(path, name, &type);
    if (!data || type != B_INT32_TYPE || data->size() != sizeof(int32))
        return std::nullopt;
    int32 value = 0;
    // Copied byte by byte, since the string's buffer need not be aligned for an int32; the size
    // check above ensures that the whole value is filled.
    data->copy(reinterpret_cast<char*>(&value), sizeof(value));
    return value;
}

std::optional<std::string> RawAttribute(const std::string& path, const char* name,
                                        type_code* type) {
    BNode node(path.c_str());
    attr_info info;
    if (node.GetAttrInfo(name, &info) != B_OK)
        return std::nullopt;
    if (type != nullptr)
        *type = info.type;
    std::string data(size_t(info.size), '\0');
    if (node.ReadAttr(name, info.type, 0, data.data(), data.size()) != ssize_t(data.size()))
        return std::nullopt;
    return data;
}

} // namespace testing_support
