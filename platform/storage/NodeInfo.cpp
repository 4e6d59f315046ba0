/*
 * Keeps a borrowed BNode pointer and reads, writes or removes one attribute through that node's
 * raw attribute calls. SetTo stores the pointer only when the node is initialised; the node is not
 * owned here and must outlive its use by GetType and SetType.
 */
#include "NodeInfo.h"

#include <cstring>
#include <string>

namespace {

constexpr char kTypeAttribute[] = "user.mime_type";

} // namespace

BNodeInfo::BNodeInfo() = default;

BNodeInfo::BNodeInfo(BNode* node) {
    SetTo(node);
}

status_t BNodeInfo::SetTo(BNode* node) {
    m_Node = nullptr;
    m_Status = node == nullptr ? B_BAD_VALUE : node->InitCheck();
    if (m_Status == B_OK)
        m_Node = node;
    return m_Status;
}

// Other programs may store the type with or without a closing NUL.
status_t BNodeInfo::GetType(char* type) const {
    if (m_Status != B_OK)
        return B_NO_INIT;
    if (type == nullptr)
        return B_BAD_VALUE;
    std::string value;
    status_t status = m_Node->ReadExtendedAttribute(kTypeAttribute, &value);
    if (status != B_OK)
        return status;
    // Cutting at the first NUL makes the size below count text only.
    value.resize(strnlen(value.data(), value.size()));
    if (value.size() >= size_t(B_MIME_TYPE_LENGTH))
        return B_BAD_DATA;
    // The extra byte is the closing NUL, which fits because longer values were refused above.
    memcpy(type, value.c_str(), value.size() + 1);
    return B_OK;
}

// A null type removes the node's type.
status_t BNodeInfo::SetType(const char* type) {
    if (m_Status != B_OK)
        return B_NO_INIT;
    if (type == nullptr) {
        status_t status = m_Node->RemoveExtendedAttribute(kTypeAttribute);
        // Removing a type that is not there counts as success.
        return status == B_ENTRY_NOT_FOUND ? B_OK : status;
    }
    size_t length = strnlen(type, size_t(B_MIME_TYPE_LENGTH));
    if (length == 0 || length >= size_t(B_MIME_TYPE_LENGTH))
        return B_BAD_VALUE;
    return m_Node->WriteExtendedAttribute(kTypeAttribute, type, length);
}
