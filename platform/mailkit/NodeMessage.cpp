// The node reader: a node's attributes as fields of a message. Each
// attribute is read whole and checked as an item of its type before it
// replaces a field; one that cannot be read, is larger than any attribute
// of a mail file, or holds bytes that are no item of its type, is left out.
#include "NodeMessage.h"

#include <Errors.h>
#include <Message.h>
#include <Node.h>
#include <TypeConstants.h>

#include <cstring>
#include <string>

namespace {

constexpr off_t kAttributeLimit = 1024 * 1024;

// The attribute's type and bytes; false when it cannot be read.
bool ReadAttribute(BNode& node, const char* name, type_code* type, std::string* data) {
    attr_info info;
    if (node.GetAttrInfo(name, &info) != B_OK || info.size < 0 || info.size > kAttributeLimit)
        return false;
    data->resize(size_t(info.size));
    const ssize_t read = node.ReadAttr(name, info.type, 0, data->data(), data->size());
    if (read < 0)
        return false;
    // It may have shrunk since its size was asked.
    data->resize(size_t(read));
    *type = info.type;
    return true;
}

// Makes the bytes an item of the type: a string ends at its first NUL, with
// or without one stored. False for bytes that are none (an int32 of other
// than four bytes, say).
bool MakeItem(type_code type, std::string* data) {
    if (type == B_STRING_TYPE) {
        data->resize(strnlen(data->c_str(), data->size()));
        data->push_back('\0');
    }
    return type != B_ANY_TYPE &&
           BPrivate::CheckMessageItem(type, data->data(), data->size()) == B_OK;
}

} // namespace

status_t operator>>(BNode& node, BMessage& message) {
    status_t status = node.InitCheck();
    if (status != B_OK)
        return status;
    status = node.RewindAttrs();
    char name[B_ATTR_NAME_LENGTH];
    while (status == B_OK && (status = node.GetNextAttrName(name)) == B_OK) {
        type_code type = 0;
        std::string data;
        if (!ReadAttribute(node, name, &type, &data) || !MakeItem(type, &data))
            continue;
        // Read twice, a node gives the same fields, not two of each.
        message.RemoveName(name);
        message.AddData(name, type, data.data(), ssize_t(data.size()), false);
    }
    return status == B_ENTRY_NOT_FOUND ? B_OK : status;
}
