// The flattened form of a message, version 1. Integers are little-endian.
//
//   header, 24 bytes
//      0  magic         the 4 bytes "CWMG"
//      4  version       uint16, 1
//      6  flags         uint16; bit 0: the message is a reply; other bits 0
//      8  size          uint32, bytes of the whole flattened message, header included
//     12  what          uint32
//     16  specifier     int32, index of the current item of "specifiers", -1 for none
//     20  field count   uint32
//   then each field, in the order the fields were added:
//         type          uint32
//         flags         uint8; bit 0: fixed size; other bits 0
//         name length   uint8, 1 to 255
//         name          that many bytes, no NUL
//         item count    uint32, at least 1
//         fixed size:    item size uint32 (at least 1), then count * size bytes
//         variable size: count times an item size uint32 followed by the bytes
//
// Item bytes are the values as this platform holds them (little-endian);
// a B_MESSAGE_TYPE item is the flattened form of the sub-message. A field
// name appears once, every item obeys the rules of its type (CheckMessageItem), the
// current specifier names an item of a B_MESSAGE_TYPE "specifiers" field, and
// the fields end exactly at the declared size. A message is at most 257 MiB
// (a string of 256 MiB and room for the fields beside it) and holds at most
// 1 Mi items in all; beyond that Flatten fails with
// B_POSIX_EMSGSIZE. The item limit bounds the memory an unflattened message
// takes per byte of input.
#include "Message.h"

#include <DataIO.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>

using BPrivate::CheckMessageItem;
using BPrivate::kSpecifiersField;
using BPrivate::MessageField;

static_assert(std::endian::native == std::endian::little,
              "item bytes are flattened as held, which must be little-endian");

namespace {

constexpr char kMagic[4] = {'C', 'W', 'M', 'G'};
constexpr uint16 kVersion = 1;
constexpr size_t kHeaderSize = 24;
constexpr size_t kMaxFlattenedSize = size_t(257) << 20;
constexpr size_t kMaxItems = size_t(1) << 20;
constexpr uint16 kReplyFlag = 0x1;
constexpr uint8 kFixedSizeFlag = 0x1;
constexpr size_t kStreamChunk = size_t(64) << 10;

struct FlatHeader {
    uint32 size;
    uint32 what;
    int32 currentSpecifier;
    bool isReply;
    uint32 fieldCount;
};

struct FlatField {
    std::string_view name;
    type_code type;
    bool fixedSize;
    std::vector<std::string_view> items;
};

// Reads little-endian values from a byte range; every read checks that the
// bytes are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_Bytes(bytes) {}

    size_t Left() const { return m_Bytes.size(); }

    bool Bytes(size_t count, std::string_view* bytes) {
        if (count > m_Bytes.size())
            return false;
        *bytes = m_Bytes.substr(0, count);
        m_Bytes.remove_prefix(count);
        return true;
    }

    template <typename T> bool Value(T* value) {
        std::string_view bytes;
        if (!Bytes(sizeof(T), &bytes))
            return false;
        memcpy(value, bytes.data(), sizeof(T));
        return true;
    }

private:
    std::string_view m_Bytes;
};

class Writer {
public:
    explicit Writer(char* buffer) : m_Next(buffer) {}

    void Bytes(const void* data, size_t count) {
        if (count > 0)
            memcpy(m_Next, data, count);
        m_Next += count;
    }

    template <typename T> void Value(T value) { Bytes(&value, sizeof(T)); }

private:
    char* m_Next;
};

status_t CheckMagic(std::string_view bytes) {
    if (bytes.size() < sizeof(kMagic))
        return B_BAD_DATA;
    return memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0 ? B_OK : B_NOT_A_MESSAGE;
}

// Checks the header at the start of bytes, which may hold only the header.
status_t ReadHeader(std::string_view bytes, FlatHeader* header) {
    status_t status = CheckMagic(bytes);
    if (status != B_OK)
        return status;
    Reader reader(bytes.substr(sizeof(kMagic)));
    uint16 version = 0;
    uint16 flags = 0;
    if (!reader.Value(&version) || !reader.Value(&flags) || !reader.Value(&header->size) ||
        !reader.Value(&header->what) || !reader.Value(&header->currentSpecifier) ||
        !reader.Value(&header->fieldCount))
        return B_BAD_DATA;
    if (version != kVersion || (flags & ~kReplyFlag) != 0 || header->size < kHeaderSize ||
        header->size > kMaxFlattenedSize || header->currentSpecifier < -1)
        return B_BAD_DATA;
    header->isReply = (flags & kReplyFlag) != 0;
    return B_OK;
}

bool ReadItems(Reader& reader, FlatField* field, size_t* itemsLeft) {
    uint32 count = 0;
    if (!reader.Value(&count) || count == 0 || count > *itemsLeft)
        return false;
    *itemsLeft -= count;
    field->items.clear();
    uint32 fixedSize = 0;
    if (field->fixedSize) {
        if (!reader.Value(&fixedSize) || fixedSize == 0 || count > reader.Left() / fixedSize)
            return false;
        field->items.reserve(count);
    }
    for (uint32 i = 0; i < count; i++) {
        uint32 size = fixedSize;
        std::string_view item;
        if (!field->fixedSize && !reader.Value(&size))
            return false;
        if (!reader.Bytes(size, &item) ||
            CheckMessageItem(field->type, item.data(), item.size()) != B_OK)
            return false;
        field->items.push_back(item);
    }
    return true;
}

bool ReadField(Reader& reader, FlatField* field, size_t* itemsLeft) {
    uint8 flags = 0;
    uint8 nameLength = 0;
    if (!reader.Value(&field->type) || !reader.Value(&flags) || !reader.Value(&nameLength))
        return false;
    if ((flags & ~kFixedSizeFlag) != 0 || nameLength == 0 ||
        !reader.Bytes(nameLength, &field->name) || field->name.find('\0') != std::string_view::npos)
        return false;
    field->fixedSize = (flags & kFixedSizeFlag) != 0;
    return ReadItems(reader, field, itemsLeft);
}

// Checks the fields of a flattened message and hands each to visit, a
// callable taking a const FlatField&. The views it gets point into bytes.
template <typename Visit>
status_t ReadFlattened(std::string_view bytes, FlatHeader* header, Visit visit) {
    status_t status = ReadHeader(bytes, header);
    if (status != B_OK)
        return status;
    if (header->size > bytes.size())
        return B_BAD_DATA;
    Reader reader(bytes.substr(kHeaderSize, header->size - kHeaderSize));
    std::unordered_set<std::string_view> names;
    size_t itemsLeft = kMaxItems;
    size_t specifierCount = 0;
    FlatField field;
    for (uint32 i = 0; i < header->fieldCount; i++) {
        if (!ReadField(reader, &field, &itemsLeft) || !names.insert(field.name).second)
            return B_BAD_DATA;
        if (field.name == kSpecifiersField && field.type == B_MESSAGE_TYPE)
            specifierCount = field.items.size();
        visit(field);
    }
    if (reader.Left() != 0 || header->currentSpecifier >= int32(specifierCount))
        return B_BAD_DATA;
    return B_OK;
}

size_t FieldSize(const MessageField& field) {
    size_t size = 4 + 1 + 1 + field.name.size() + 4;
    if (field.fixedSize)
        return size + 4 + field.items.size() * field.items[0].size();
    for (const std::string& item : field.items)
        size += 4 + item.size();
    return size;
}

void WriteField(Writer& writer, const MessageField& field) {
    writer.Value(uint32(field.type));
    writer.Value(uint8(field.fixedSize ? kFixedSizeFlag : 0));
    writer.Value(uint8(field.name.size()));
    writer.Bytes(field.name.data(), field.name.size());
    writer.Value(uint32(field.items.size()));
    if (field.fixedSize)
        writer.Value(uint32(field.items[0].size()));
    for (const std::string& item : field.items) {
        if (!field.fixedSize)
            writer.Value(uint32(item.size()));
        writer.Bytes(item.data(), item.size());
    }
}

// A stream that ends inside a message gives B_IO_ERROR from ReadExactly;
// for the reader that is a truncated message.
status_t ReadFromStream(BDataIO* stream, std::string* bytes, size_t count) {
    const size_t start = bytes->size();
    bytes->resize(start + count);
    const status_t status = stream->ReadExactly(bytes->data() + start, count);
    return status == B_IO_ERROR ? B_BAD_DATA : status;
}

} // namespace

ssize_t BMessage::FlattenedSize() const {
    size_t size = kHeaderSize;
    for (const MessageField& field : m_Fields)
        size += FieldSize(field);
    return ssize_t(size);
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const {
    const ssize_t needed = FlattenedSize();
    if (buffer == nullptr || size < needed)
        return B_BAD_VALUE;
    size_t items = 0;
    for (const MessageField& field : m_Fields)
        items += field.items.size();
    if (size_t(needed) > kMaxFlattenedSize || items > kMaxItems)
        return B_POSIX_EMSGSIZE;

    Writer writer(buffer);
    writer.Bytes(kMagic, sizeof(kMagic));
    writer.Value(kVersion);
    writer.Value(uint16(m_IsReply ? kReplyFlag : 0));
    writer.Value(uint32(needed));
    writer.Value(what);
    writer.Value(m_CurrentSpecifier);
    writer.Value(uint32(m_Fields.size()));
    for (const MessageField& field : m_Fields)
        WriteField(writer, field);
    return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const {
    if (stream == nullptr)
        return B_BAD_VALUE;
    std::string bytes;
    status_t status = B_OK;
    try {
        bytes.resize(size_t(FlattenedSize()));
        status = Flatten(bytes.data(), ssize_t(bytes.size()));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    if (status == B_OK)
        status = stream->WriteExactly(bytes.data(), bytes.size());
    if (status == B_OK && size != nullptr)
        *size = ssize_t(bytes.size());
    return status;
}

// The whole input is read and checked before any field of this message is
// replaced, so the input may lie inside this message. Bytes after the
// message's declared size are not read.
status_t BMessage::Unflatten(const char* flatBuffer, size_t size) {
    FlatHeader header{};
    std::vector<MessageField> fields;
    status_t status = B_BAD_VALUE;
    if (flatBuffer != nullptr) {
        try {
            status = ReadFlattened(
                std::string_view(flatBuffer, size), &header, [&fields](const FlatField& field) {
                    fields.push_back(MessageField{
                        std::string(field.name), field.type, field.fixedSize,
                        std::vector<std::string>(field.items.begin(), field.items.end())});
                });
        } catch (const std::bad_alloc&) {
            status = B_NO_MEMORY;
        }
    }
    if (status != B_OK) {
        Reset();
        return status;
    }
    m_Fields = std::move(fields);
    what = header.what;
    m_CurrentSpecifier = header.currentSpecifier;
    m_IsReply = header.isReply;
    return B_OK;
}

// Reads the header, then the rest in bounded chunks, so that the memory taken
// grows with the bytes that actually arrive, not with the declared size.
status_t BMessage::Unflatten(BDataIO* stream) {
    if (stream == nullptr) {
        Reset();
        return B_BAD_VALUE;
    }
    std::string bytes;
    FlatHeader header{};
    status_t status = B_OK;
    try {
        status = ReadFromStream(stream, &bytes, sizeof(kMagic));
        if (status == B_OK)
            status = CheckMagic(bytes);
        if (status == B_OK)
            status = ReadFromStream(stream, &bytes, kHeaderSize - sizeof(kMagic));
        if (status == B_OK)
            status = ReadHeader(bytes, &header);
        while (status == B_OK && bytes.size() < header.size)
            status =
                ReadFromStream(stream, &bytes, std::min(kStreamChunk, header.size - bytes.size()));
    } catch (const std::bad_alloc&) {
        status = B_NO_MEMORY;
    }
    if (status != B_OK) {
        Reset();
        return status;
    }
    return Unflatten(bytes.data(), bytes.size());
}

status_t BMessage::FindFlattenedString(const std::string& flat, const char* name,
                                       const char** string) {
    FlatHeader header{};
    const char* found = nullptr;
    const status_t status = ReadFlattened(flat, &header, [&](const FlatField& field) {
        if (field.name == name && field.type == B_STRING_TYPE)
            found = field.items[0].data();
    });
    if (status != B_OK)
        return status;
    if (found == nullptr)
        return B_NAME_NOT_FOUND;
    *string = found;
    return B_OK;
}
