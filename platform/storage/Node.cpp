#include "Node.h"

#include "Entry.h"
#include "Path.h"
#include "RelativePath.h"

#include <TypeConstants.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/limits.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kUserNamespace[] = "user.";
constexpr size_t kUserNamespaceLength = sizeof(kUserNamespace) - 1;
constexpr size_t kTypeLength = 4;
// The kernel's limit on one value, less the type in front of the data.
constexpr size_t kMaxDataLength = XATTR_SIZE_MAX - kTypeLength;
// How often a value or listing that changes between sizing and reading is
// tried again.
constexpr int kReadAttempts = 4;

// The extended-attribute calls on a node. A node opened with O_PATH (a file
// that the user may not read) is reached through its /proc link, since the
// f*xattr calls refuse such descriptors.
struct XattrTarget {
    int fd;
    bool pathOnly;

    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd); }

    ssize_t Get(const char* name, void* value, size_t size) const {
        return pathOnly ? getxattr(ProcPath().c_str(), name, value, size)
                        : fgetxattr(fd, name, value, size);
    }
    int Set(const char* name, const void* value, size_t size) const {
        return pathOnly ? setxattr(ProcPath().c_str(), name, value, size, 0)
                        : fsetxattr(fd, name, value, size, 0);
    }
    int Remove(const char* name) const {
        return pathOnly ? removexattr(ProcPath().c_str(), name) : fremovexattr(fd, name);
    }
    ssize_t List(char* names, size_t size) const {
        return pathOnly ? listxattr(ProcPath().c_str(), names, size) : flistxattr(fd, names, size);
    }
};

// A missing attribute is a missing entry, like a missing file.
status_t AttrError() {
    return errno == ENODATA ? B_ENTRY_NOT_FOUND : StatusFromErrno();
}

// Most values (a class, a ratio, a type) are this small: one call reads them.
constexpr size_t kSmallValueSize = 256;

// Reads a small result with one call; a larger one is sized with a first
// call, then filled, and tried again when the value grew in between.
template <typename Call> status_t ReadSized(Call call, std::string* result) {
    char small[kSmallValueSize];
    const ssize_t got = call(small, sizeof small);
    if (got >= 0) {
        result->assign(small, size_t(got));
        return B_OK;
    }
    if (errno != ERANGE)
        return AttrError();
    for (int attempt = 0; attempt < kReadAttempts; attempt++) {
        ssize_t size = call(nullptr, 0);
        if (size < 0)
            return AttrError();
        result->resize(size_t(size));
        ssize_t read = call(result->data(), result->size());
        if (read >= 0) {
            result->resize(size_t(read));
            return B_OK;
        }
        if (errno != ERANGE)
            return AttrError();
    }
    return B_BUSY;
}

status_t UserAttrName(const char* name, std::string* fullName) {
    if (name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    size_t length = strnlen(name, XATTR_NAME_MAX + 1);
    if (length + kUserNamespaceLength > XATTR_NAME_MAX)
        return B_NAME_TOO_LONG;
    *fullName = kUserNamespace;
    fullName->append(name, length);
    return B_OK;
}

// Reads attribute name and splits its value into the type and the data. A
// value too short to hold a type was not written by this layer.
status_t ReadTypedAttr(const BNode& node, const char* name, type_code* type, std::string* data) {
    std::string fullName;
    status_t status = UserAttrName(name, &fullName);
    if (status == B_OK)
        status = node.ReadExtendedAttribute(fullName.c_str(), data);
    if (status != B_OK)
        return status;
    if (data->size() < kTypeLength)
        return B_BAD_DATA;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data->data());
    *type = FourCC(char(bytes[0]), char(bytes[1]), char(bytes[2]), char(bytes[3]));
    data->erase(0, kTypeLength);
    return B_OK;
}

std::string EncodeType(type_code type) {
    const char bytes[kTypeLength] = {char(type >> 24), char(type >> 16), char(type >> 8),
                                     char(type)};
    return std::string(bytes, kTypeLength);
}

} // namespace

BNode::BNode() = default;

BNode::BNode(const char* path) {
    SetTo(path);
}

BNode::BNode(const entry_ref* ref) {
    SetTo(ref);
}

BNode::BNode(const BEntry* entry) {
    SetTo(entry);
}

BNode::BNode(const BDirectory* directory, const char* path) {
    SetTo(directory, path);
}

BNode::~BNode() {
    Unset();
}

status_t BNode::SetTo(const char* path) {
    BPath target;
    target.SetTo(path);
    return SetTo(target);
}

status_t BNode::SetTo(const entry_ref* ref) {
    return SetTo(BPath(ref));
}

status_t BNode::SetTo(const BEntry* entry) {
    return SetTo(BPath(entry));
}

status_t BNode::SetTo(const BDirectory* directory, const char* path) {
    return SetTo(PathAgainstDirectory(directory, path));
}

// Attributes need no read permission where the kernel allows them (writing
// user attributes needs only write permission), so a node that cannot be
// read is opened as a bare path. O_NONBLOCK keeps a named pipe from hanging.
status_t BNode::SetTo(const BPath& path) {
    if (path.InitCheck() != B_OK)
        return InitFailed(path.InitCheck());
    status_t status = OpenNode(path.Path(), O_RDONLY | O_NONBLOCK);
    if (status == B_PERMISSION_DENIED)
        status = OpenNode(path.Path(), O_PATH);
    return status;
}

void BNode::Unset() {
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
    m_PathOnly = false;
    m_Path = "";
    m_Status = B_NO_INIT;
    m_AttrNames.clear();
    m_AttrCursor = 0;
    m_AttrsListed = false;
}

status_t BNode::OpenNode(const char* path, int openFlags) {
    BPath absolute;
    absolute.SetTo(path);
    Unset();
    if (absolute.InitCheck() != B_OK)
        return InitFailed(absolute.InitCheck());
    int fd = open(absolute.Path(), openFlags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return InitFailed(StatusFromErrno());
    m_Fd = fd;
    m_PathOnly = (openFlags & O_PATH) != 0;
    m_Path = absolute.Path();
    m_Status = B_OK;
    return B_OK;
}

status_t BNode::InitFailed(status_t status) {
    Unset();
    m_Status = status;
    return status;
}

status_t BNode::ReadExtendedAttribute(const char* fullName, std::string* value) const {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (fullName == nullptr || value == nullptr)
        return B_BAD_VALUE;
    XattrTarget target{m_Fd, m_PathOnly};
    return ReadSized([&](char* buffer, size_t size) { return target.Get(fullName, buffer, size); },
                     value);
}

status_t BNode::WriteExtendedAttribute(const char* fullName, const void* data, size_t size) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (fullName == nullptr || (data == nullptr && size > 0))
        return B_BAD_VALUE;
    XattrTarget target{m_Fd, m_PathOnly};
    return target.Set(fullName, data, size) == 0 ? B_OK : AttrError();
}

status_t BNode::RemoveExtendedAttribute(const char* fullName) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (fullName == nullptr)
        return B_BAD_VALUE;
    XattrTarget target{m_Fd, m_PathOnly};
    return target.Remove(fullName) == 0 ? B_OK : AttrError();
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer, size_t size) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (offset < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    type_code storedType;
    std::string data;
    status_t status = ReadTypedAttr(*this, name, &storedType, &data);
    if (status != B_OK)
        return status;
    if (uint64(offset) >= data.size())
        return 0;
    size_t count = std::min(size, data.size() - size_t(offset));
    memcpy(buffer, data.data() + offset, count);
    return ssize_t(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t size) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (offset < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    if (size > kMaxDataLength || uint64(offset) > kMaxDataLength - size)
        return StatusFromErrno(E2BIG);
    std::string fullName;
    status_t status = UserAttrName(name, &fullName);
    if (status != B_OK)
        return status;
    std::string data;
    if (offset > 0) {
        // The bytes before offset stay; a missing or foreign value has none.
        type_code oldType;
        status = ReadTypedAttr(*this, name, &oldType, &data);
        if (status == B_ENTRY_NOT_FOUND || status == B_BAD_DATA)
            data.clear();
        else if (status != B_OK)
            return status;
    }
    data.resize(size_t(offset), '\0');
    data.append(static_cast<const char*>(buffer), size);
    std::string value = EncodeType(type) + data;
    status = WriteExtendedAttribute(fullName.c_str(), value.data(), value.size());
    return status == B_OK ? ssize_t(size) : status;
}

status_t BNode::RemoveAttr(const char* name) {
    if (m_Fd < 0)
        return B_NO_INIT;
    std::string fullName;
    status_t status = UserAttrName(name, &fullName);
    return status == B_OK ? RemoveExtendedAttribute(fullName.c_str()) : status;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (info == nullptr)
        return B_BAD_VALUE;
    type_code type;
    std::string data;
    status_t status = ReadTypedAttr(*this, name, &type, &data);
    if (status != B_OK)
        return status;
    info->type = type;
    info->size = off_t(data.size());
    return B_OK;
}

// The text up to the first NUL; like ReadAttr, the type is not checked.
status_t BNode::ReadAttrString(const char* name, BString* result) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (result == nullptr)
        return B_BAD_VALUE;
    type_code type;
    std::string data;
    status_t status = ReadTypedAttr(*this, name, &type, &data);
    if (status == B_OK)
        result->SetTo(data.c_str());
    return status;
}

status_t BNode::WriteAttrString(const char* name, const BString* data) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (data == nullptr)
        return B_BAD_VALUE;
    ssize_t written = WriteAttr(name, B_STRING_TYPE, 0, data->String(), size_t(data->Length()) + 1);
    return written < 0 ? status_t(written) : B_OK;
}

status_t BNode::GetNextAttrName(char* buffer) {
    if (m_Fd < 0)
        return B_NO_INIT;
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (!m_AttrsListed) {
        XattrTarget target{m_Fd, m_PathOnly};
        status_t status = ReadSized(
            [&](char* names, size_t size) { return target.List(names, size); }, &m_AttrNames);
        if (status != B_OK)
            return status;
        m_AttrsListed = true;
        m_AttrCursor = 0;
    }
    // The listing is a run of NUL-terminated names of every namespace.
    while (m_AttrCursor < m_AttrNames.size()) {
        const char* name = m_AttrNames.c_str() + m_AttrCursor;
        size_t length = strnlen(name, m_AttrNames.size() - m_AttrCursor);
        m_AttrCursor += length + 1;
        if (length > kUserNamespaceLength &&
            strncmp(name, kUserNamespace, kUserNamespaceLength) == 0) {
            size_t count = std::min(length - kUserNamespaceLength, size_t(B_ATTR_NAME_LENGTH - 1));
            memcpy(buffer, name + kUserNamespaceLength, count);
            buffer[count] = '\0';
            return B_OK;
        }
    }
    return B_ENTRY_NOT_FOUND;
}

status_t BNode::RewindAttrs() {
    if (m_Fd < 0)
        return B_NO_INIT;
    m_AttrNames.clear();
    m_AttrCursor = 0;
    m_AttrsListed = false;
    return B_OK;
}
