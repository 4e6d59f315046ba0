// BNodeInfo: the MIME type of a node, kept as the plain type string in the
// extended attribute "user.mime_type" (the freedesktop convention).
#pragma once

#include "Node.h"

class BNodeInfo {
public:
    BNodeInfo();
    explicit BNodeInfo(BNode* node);

    status_t SetTo(BNode* node);
    status_t InitCheck() const { return m_Status; }

    // type is a buffer of B_MIME_TYPE_LENGTH bytes.
    status_t GetType(char* type) const;
    status_t SetType(const char* type);

private:
    BNode* m_Node = nullptr;
    status_t m_Status = B_NO_INIT;
};
