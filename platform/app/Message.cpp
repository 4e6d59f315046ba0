/*
 * Stores a message as a list of named fields, each with one type and one or more items kept as raw
 * byte strings. The typed Add, Find and Replace methods turn values into bytes and back, and go
 * through AddData, FindData or ReplaceData, which share the checks of CheckMessageItem and
 * FindItem. Because sizes and terminators are checked on the way in, the readers can copy or cast
 * item bytes without checking them again. Nested messages are stored flattened, and pointers
 * handed out by the Find methods lead into the message's own storage. Errors come back as status
 * codes, with the result left untouched when the lookup fails.
 */
#include "Message.h"

#include <Entry.h>

#include <cstring>
#include <new>
#include <utility>

using BPrivate::CheckMessageItem;
using BPrivate::kSpecifiersField;
using BPrivate::MessageField;

namespace {

// Counted in bytes without the terminating NUL: a name of 255 bytes is accepted, one of 256 gives
// B_NAME_TOO_LONG.
constexpr size_t kMaxNameLength = 255;

// The size of every item of a type whose values all have one size; 0 for the
// types of variable size.
size_t FixedTypeSize(type_code type) {
    switch (type) {
    case B_BOOL_TYPE:
    case B_CHAR_TYPE:
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
        return 1;
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
        return 2;
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_FLOAT_TYPE:
    case B_RGB_COLOR_TYPE:
        return 4;
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_DOUBLE_TYPE:
    // A pointer takes 8 bytes whatever the platform's pointer size, since PointerBits widens it to
    // uint64 before it is stored.
    case B_POINTER_TYPE:
    case B_POINT_TYPE:
    case B_OFF_T_TYPE:
    case B_SIZE_T_TYPE:
    case B_SSIZE_T_TYPE:
    case B_TIME_TYPE:
        return 8;
    case B_RECT_TYPE:
        return 16;
    // Strings, refs, nested messages and unknown types end here. CheckMessageItem takes the 0 to
    // mean that there is no size to compare.
    default:
        return 0;
    }
}

status_t CheckName(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    return strlen(name) > kMaxNameLength ? B_NAME_TOO_LONG : B_OK;
}

// A null pointer is fine as long as no bytes are claimed. This must run before numBytes is cast to
// size_t, where -1 would turn into a huge size.
status_t CheckBytes(const void* data, ssize_t numBytes) {
    return numBytes < 0 || (data == nullptr && numBytes > 0) ? B_BAD_VALUE : B_OK;
}

// The empty case is separate because data may then be null, which must not reach the std::string
// constructor.
std::string ItemBytes(const void* data, ssize_t numBytes) {
    return numBytes > 0 ? std::string(static_cast<const char*>(data), size_t(numBytes))
                        : std::string();
}

// sizeof(T) has to equal the size FixedTypeSize gives for type, or CheckMessageItem refuses the
// item. This is why bools, pointers and points are converted before they get here.
template <typename T>
status_t AddValue(BMessage& message, const char* name, type_code type, T value) {
    return message.AddData(name, type, &value, sizeof(value));
}

template <typename T>
status_t ReplaceValue(BMessage& message, const char* name, type_code type, int32 index, T value) {
    return message.ReplaceData(name, type, index, &value, sizeof(value));
}

// Items of fixed-size types always have the size of their type (CheckMessageItem), so
// the copy reads exactly the item's bytes.
template <typename T>
status_t FindValue(const BMessage& message, const char* name, type_code type, int32 index,
                   T* value) {
    if (value == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    const status_t status = message.FindData(name, type, index, &data, &size);
    // Copied rather than read through a cast pointer, because a string's bytes need not be aligned
    // for T.
    if (status == B_OK)
        memcpy(value, data, sizeof(T));
    return status;
}

template <typename T>
T GetValue(const BMessage& message, const char* name, type_code type, T defaultValue) {
    // Left uninitialized on purpose: it is read only when FindValue has filled it. Every failure,
    // a field of the wrong type included, gives defaultValue.
    T value;
    return FindValue(message, name, type, 0, &value) == B_OK ? value : defaultValue;
}

uint64 PointerBits(const void* pointer) {
    return uint64(reinterpret_cast<uintptr_t>(pointer));
}

// The stored form of a point: x then y, 8 bytes together, matching the size FixedTypeSize gives
// for B_POINT_TYPE. The conversion keeps the item independent of how BPoint itself is laid out.
struct PointBits {
    float x;
    float y;
};
static_assert(sizeof(PointBits) == 8);

// The bytes are usable only if status comes back as B_OK. The allocation can throw std::bad_alloc,
// which AddMessage and ReplaceMessage catch.
std::string FlattenedBytes(const BMessage& message, status_t* status) {
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    *status = message.Flatten(bytes.data(), ssize_t(bytes.size()));
    return bytes;
}

} // namespace

status_t BPrivate::CheckMessageItem(type_code type, const char* data, size_t size) {
    const size_t fixedSize = FixedTypeSize(type);
    if (fixedSize != 0)
        return size == fixedSize ? B_OK : B_BAD_VALUE;
    if (type == B_STRING_TYPE || type == B_REF_TYPE) {
        // The text must end in its only NUL. "ab" with size 3 passes and an empty string with size
        // 1 passes, but "ab" with size 2 lacks its terminator, and the four bytes a, NUL, b, NUL
        // fail because memchr finds a NUL among the first three. The test for size 0 comes first
        // because size - 1 would wrap around.
        if (size == 0 || data[size - 1] != '\0' || memchr(data, '\0', size - 1) != nullptr)
            return B_BAD_VALUE;
    }
    return B_OK;
}

BMessage::BMessage() = default;

BMessage::BMessage(uint32 what_) : what(what_) {}

// Copies share the reply obligation and keep the delivery state.
BMessage::BMessage(const BMessage& other) = default;

BMessage& BMessage::operator=(const BMessage& other) = default;

BMessage::~BMessage() = default;

MessageField* BMessage::FindField(const char* name) {
    // Reuses the const search. Casting const away is legitimate because this overload runs only on
    // a message that is not const.
    return const_cast<MessageField*>(std::as_const(*this).FindField(name));
}

const MessageField* BMessage::FindField(const char* name) const {
    if (name == nullptr)
        return nullptr;
    // A linear search for the exact name. AddData appends to an existing field instead of making a
    // second one of the same name, so the first match is enough.
    for (const MessageField& field : m_Fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// The common lookup behind the Find, Has and Replace methods. The errors are ranked: a missing
// name is reported before a wrong type, and a wrong type before a bad index. The item returned is
// a pointer into the field, so it is valid only until the fields or their items change.
status_t BMessage::FindItem(const char* name, type_code type, int32 index,
                            const std::string** item) const {
    if (name == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // B_ANY_TYPE works as a wildcard here, which is why the methods that store data must refuse it
    // themselves.
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    *item = &field->items[size_t(index)];
    return B_OK;
}

// Field information

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const {
    if (name == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->type;
    if (countFound != nullptr)
        *countFound = int32(field->items.size());
    return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const {
    if (name == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->type;
    if (fixedSize != nullptr)
        *fixedSize = field->fixedSize;
    return B_OK;
}

status_t BMessage::GetInfo(type_code type, int32 index, char** nameFound, type_code* typeFound,
                           int32* countFound) const {
    // Counts only the fields that match type, so index is a position among those. With fields a
    // (int32), b (string) and c (int32), asking for B_INT32_TYPE at index 1 passes over a, ignores
    // b and returns c.
    int32 seen = 0;
    for (const MessageField& field : m_Fields) {
        if (type != B_ANY_TYPE && field.type != type)
            continue;
        if (seen++ != index)
            continue;
        // The name is not copied: it points into the field, must not be written to, and is gone
        // once the field is removed.
        if (nameFound != nullptr)
            *nameFound = const_cast<char*>(field.name.c_str());
        if (typeFound != nullptr)
            *typeFound = field.type;
        if (countFound != nullptr)
            *countFound = int32(field.items.size());
        return B_OK;
    }
    // B_BAD_TYPE means that no field matched at all, so an empty message gives it even for
    // B_ANY_TYPE. A negative index never equals seen and ends as B_BAD_INDEX if some field
    // matched.
    return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

int32 BMessage::CountNames(type_code type) const {
    int32 count = 0;
    for (const MessageField& field : m_Fields) {
        if (type == B_ANY_TYPE || field.type == type)
            count++;
    }
    return count;
}

bool BMessage::IsEmpty() const {
    return m_Fields.empty();
}

// The reply obligation stays: emptying a message does not answer it.
void BMessage::MakeEmpty() {
    m_Fields.clear();
    // With the fields gone no specifier is left to be current; -1 stands for none. The value of
    // what is kept, unlike in Reset.
    m_CurrentSpecifier = -1;
}

void BMessage::Reset() {
    MakeEmpty();
    what = 0;
    m_IsReply = false;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const {
    const std::string* item = nullptr;
    return FindItem(name, type, index, &item) == B_OK;
}

status_t BMessage::RemoveName(const char* name) {
    MessageField* field = FindField(name);
    // FindField returns null both for a null name and for an unknown one, so the two are told
    // apart only here.
    if (field == nullptr)
        return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
    // Has to come before the erase, after which field no longer points at this field.
    if (field->name == kSpecifiersField)
        m_CurrentSpecifier = -1;
    // The pointer's distance from the start of the vector's storage gives the position to erase.
    m_Fields.erase(m_Fields.begin() + (field - m_Fields.data()));
    return B_OK;
}

// Removing the current specifier, or one below it, moves the current index
// down with the stack, so that it keeps naming the same specifier or the
// previous one.
status_t BMessage::RemoveData(const char* name, int32 index) {
    MessageField* field = FindField(name);
    if (field == nullptr)
        return name == nullptr ? B_BAD_VALUE : B_NAME_NOT_FOUND;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    // With the current index at 2, removing item 0 or item 2 makes it 1, while removing item 3
    // leaves it alone. Removing item 0 while it is current gives -1, no current specifier.
    if (field->name == kSpecifiersField && index <= m_CurrentSpecifier)
        m_CurrentSpecifier--;
    field->items.erase(field->items.begin() + index);
    // A field goes with its last item, so that no field is left empty. AddData relies on this when
    // it reads items[0] of an existing field.
    if (field->items.empty())
        m_Fields.erase(m_Fields.begin() + (field - m_Fields.data()));
    return B_OK;
}

// Generic access

// count is the number of items the caller expects to add: a capacity hint
// that this storage does not need.
status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32 /*count*/) {
    // Each check runs only if the ones before it passed. The order matters: CheckBytes must have
    // excluded negative sizes and null data before CheckMessageItem looks at the bytes.
    status_t status = CheckName(name);
    if (status == B_OK)
        status = CheckBytes(data, numBytes);
    // As a wildcard for lookups, B_ANY_TYPE cannot be the type of a stored field.
    if (status == B_OK && type == B_ANY_TYPE)
        status = B_BAD_TYPE;
    if (status == B_OK)
        status = CheckMessageItem(type, static_cast<const char*>(data), size_t(numBytes));
    if (status != B_OK)
        return status;
    MessageField* field = FindField(name);
    if (field != nullptr && field->type != type)
        return B_BAD_TYPE;
    // The first item decides whether the field has a fixed size, and isFixedSize is ignored for
    // later ones. If the first item of such a field has 12 bytes, a later one of 8 is refused with
    // B_BAD_VALUE, as is any item of 0 bytes.
    const bool fixedSize = field != nullptr ? field->fixedSize : isFixedSize;
    if (fixedSize &&
        (numBytes == 0 || (field != nullptr && field->items[0].size() != size_t(numBytes))))
        return B_BAD_VALUE;
    try {
        // The bytes are copied before any vector grows, so data may point into an item of this
        // same message.
        std::string item = ItemBytes(data, numBytes);
        if (field != nullptr) {
            field->items.push_back(std::move(item));
        } else {
            // The new field gets its item before it joins m_Fields. If memory runs out on the way,
            // no field without items is left behind.
            MessageField newField{name, type, isFixedSize, {}};
            newField.items.push_back(std::move(item));
            m_Fields.push_back(std::move(newField));
        }
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const {
    if (data == nullptr)
        return B_BAD_VALUE;
    const std::string* item = nullptr;
    const status_t status = FindItem(name, type, index, &item);
    if (status != B_OK)
        return status;
    *data = item->data();
    if (numBytes != nullptr)
        *numBytes = ssize_t(item->size());
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const {
    return FindData(name, type, 0, data, numBytes);
}

// Overwrites one existing item and never creates one: a missing name or index is an error, and the
// type must match the field's.
status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes) {
    const std::string* found = nullptr;
    status_t status = CheckBytes(data, numBytes);
    // FindItem would accept B_ANY_TYPE for any field, so it is refused before the lookup. The name
    // needs no separate check, as FindItem handles null.
    if (status == B_OK)
        status = type == B_ANY_TYPE ? B_BAD_TYPE : FindItem(name, type, index, &found);
    if (status == B_OK)
        status = CheckMessageItem(type, static_cast<const char*>(data), size_t(numBytes));
    if (status != B_OK)
        return status;
    // FindField cannot return null here, since FindItem has just found the same name. In a field
    // of fixed size the new bytes must be as long as the old ones, so that all items keep one
    // size.
    if (FindField(name)->fixedSize && size_t(numBytes) != found->size())
        return B_BAD_VALUE;
    try {
        // ItemBytes builds a separate string first, so data may point into the very item being
        // replaced.
        const_cast<std::string*>(found)->assign(ItemBytes(data, numBytes));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data,
                               ssize_t numBytes) {
    return ReplaceData(name, type, 0, data, numBytes);
}

// Typed access: add

status_t BMessage::AddString(const char* name, const char* string) {
    if (string == nullptr)
        return B_BAD_VALUE;
    // The terminating NUL is stored as part of the item: "abc" takes 4 bytes. Strings differ in
    // length, hence false for the fixed size.
    return AddData(name, B_STRING_TYPE, string, ssize_t(strlen(string) + 1), false);
}

// A BString that holds a NUL before its end is refused rather than cut short.
status_t BMessage::AddString(const char* name, const BString& string) {
    return AddData(name, B_STRING_TYPE, string.String(), ssize_t(string.Std().size() + 1), false);
}

status_t BMessage::AddBool(const char* name, bool value) {
    // Stored as a uint8 of 0 or 1, because the item must have exactly 1 byte and C++ does not
    // promise that size for bool.
    return AddValue(*this, name, B_BOOL_TYPE, uint8(value ? 1 : 0));
}

status_t BMessage::AddInt8(const char* name, int8 value) {
    return AddValue(*this, name, B_INT8_TYPE, value);
}

status_t BMessage::AddInt16(const char* name, int16 value) {
    return AddValue(*this, name, B_INT16_TYPE, value);
}

status_t BMessage::AddInt32(const char* name, int32 value) {
    return AddValue(*this, name, B_INT32_TYPE, value);
}

status_t BMessage::AddInt64(const char* name, int64 value) {
    return AddValue(*this, name, B_INT64_TYPE, value);
}

status_t BMessage::AddFloat(const char* name, float value) {
    return AddValue(*this, name, B_FLOAT_TYPE, value);
}

status_t BMessage::AddDouble(const char* name, double value) {
    return AddValue(*this, name, B_DOUBLE_TYPE, value);
}

// Only the address is stored. The message neither owns the object nor keeps it alive.
status_t BMessage::AddPointer(const char* name, const void* pointer) {
    return AddValue(*this, name, B_POINTER_TYPE, PointerBits(pointer));
}

// Only the path of the ref is kept, with its terminating NUL. CheckMessageItem refuses a path with
// a NUL inside it.
status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    return AddData(name, B_REF_TYPE, ref->path.String(), ssize_t(ref->path.Std().size() + 1),
                   false);
}

status_t BMessage::AddPoint(const char* name, BPoint point) {
    return AddValue(*this, name, B_POINT_TYPE, PointBits{point.x, point.y});
}

// Stores a flattened snapshot, so later changes to message do not show in the item. The bytes are
// complete before AddData touches any field, which lets a message be added to itself.
status_t BMessage::AddMessage(const char* name, const BMessage* message) {
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status = B_OK;
    try {
        const std::string bytes = FlattenedBytes(*message, &status);
        if (status == B_OK)
            status = AddData(name, B_MESSAGE_TYPE, bytes.data(), ssize_t(bytes.size()), false);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return status;
}

// Typed access: find

status_t BMessage::FindString(const char* name, const char** string) const {
    return FindString(name, 0, string);
}

// Returns a pointer to the text inside the message, valid until the message changes. It can be
// used as a C string because CheckMessageItem insisted on the terminator when the item was stored.
status_t BMessage::FindString(const char* name, int32 index, const char** string) const {
    if (string == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    const status_t status = FindData(name, B_STRING_TYPE, index, &data, nullptr);
    if (status == B_OK)
        *string = static_cast<const char*>(data);
    return status;
}

status_t BMessage::FindString(const char* name, BString* string) const {
    return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, BString* string) const {
    if (string == nullptr)
        return B_BAD_VALUE;
    const char* text = nullptr;
    const status_t status = FindString(name, index, &text);
    if (status == B_OK)
        string->SetTo(text);
    return status;
}

status_t BMessage::FindBool(const char* name, bool* value) const {
    return FindBool(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const {
    if (value == nullptr)
        return B_BAD_VALUE;
    // Read as a byte and then compared, since AddData accepts any 1-byte value for B_BOOL_TYPE. A
    // stored 2 counts as true, whereas copying it straight into a bool would be undefined
    // behavior.
    uint8 byte = 0;
    const status_t status = FindValue(*this, name, B_BOOL_TYPE, index, &byte);
    if (status == B_OK)
        *value = byte != 0;
    return status;
}

status_t BMessage::FindInt8(const char* name, int8* value) const {
    return FindInt8(name, 0, value);
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const {
    // The type must match exactly, here and in the other numeric lookups: an int16 field is not
    // widened but gives B_BAD_TYPE.
    return FindValue(*this, name, B_INT8_TYPE, index, value);
}

status_t BMessage::FindInt16(const char* name, int16* value) const {
    return FindInt16(name, 0, value);
}

status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const {
    return FindValue(*this, name, B_INT16_TYPE, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
    return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
    return FindValue(*this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const {
    return FindInt64(name, 0, value);
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const {
    return FindValue(*this, name, B_INT64_TYPE, index, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const {
    return FindFloat(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const {
    return FindValue(*this, name, B_FLOAT_TYPE, index, value);
}

status_t BMessage::FindDouble(const char* name, double* value) const {
    return FindDouble(name, 0, value);
}

status_t BMessage::FindDouble(const char* name, int32 index, double* value) const {
    return FindValue(*this, name, B_DOUBLE_TYPE, index, value);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const {
    return FindPointer(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const {
    if (pointer == nullptr)
        return B_BAD_VALUE;
    // The item holds 8 bytes, so it is read into a uint64 first and then narrowed to the
    // platform's pointer size. Reading directly into a pointer would copy too few bytes where
    // pointers are smaller.
    uint64 bits = 0;
    const status_t status = FindValue(*this, name, B_POINTER_TYPE, index, &bits);
    if (status == B_OK)
        *pointer = reinterpret_cast<void*>(uintptr_t(bits));
    return status;
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const {
    return FindRef(name, 0, ref);
}

// The inverse of AddRef: only the path of ref is set, and only on success. The size is not asked
// for because the stored path ends in a NUL.
status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    const status_t status = FindData(name, B_REF_TYPE, index, &data, nullptr);
    if (status == B_OK)
        ref->path.SetTo(static_cast<const char*>(data));
    return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const {
    return FindPoint(name, 0, point);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const {
    if (point == nullptr)
        return B_BAD_VALUE;
    // Goes through PointBits, as AddPoint does, so point is written only once both coordinates
    // have been read.
    PointBits bits{};
    const status_t status = FindValue(*this, name, B_POINT_TYPE, index, &bits);
    if (status == B_OK)
        *point = BPoint(bits.x, bits.y);
    return status;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const {
    return FindMessage(name, 0, message);
}

// The item is unflattened with the full checks. Unflatten reads all of its
// input before it replaces any field, so message may be this message.
status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const {
    if (message == nullptr)
        return B_BAD_VALUE;
    const std::string* item = nullptr;
    // Needs no B_OK branch for the bytes' meaning: FindItem checks only name, type and index, and
    // a damaged item shows up as the status of Unflatten.
    const status_t status = FindItem(name, B_MESSAGE_TYPE, index, &item);
    if (status != B_OK)
        return status;
    return message->Unflatten(item->data(), item->size());
}

// Typed access: replace

status_t BMessage::ReplaceString(const char* name, const char* string) {
    return ReplaceString(name, 0, string);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string) {
    if (string == nullptr)
        return B_BAD_VALUE;
    // The new text may be longer or shorter than the old one, as long as the field was not created
    // with a fixed size.
    return ReplaceData(name, B_STRING_TYPE, index, string, ssize_t(strlen(string) + 1));
}

status_t BMessage::ReplaceBool(const char* name, bool value) {
    return ReplaceBool(name, 0, value);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value) {
    // Uses the same 1-byte form as AddBool, since ReplaceData applies the same size check.
    return ReplaceValue(*this, name, B_BOOL_TYPE, index, uint8(value ? 1 : 0));
}

status_t BMessage::ReplaceInt32(const char* name, int32 value) {
    return ReplaceInt32(name, 0, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value) {
    return ReplaceValue(*this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::ReplaceInt64(const char* name, int64 value) {
    // Index 0: this and the replace methods below without an index parameter reach only the first
    // item of a field.
    return ReplaceValue(*this, name, B_INT64_TYPE, 0, value);
}

status_t BMessage::ReplaceFloat(const char* name, float value) {
    return ReplaceValue(*this, name, B_FLOAT_TYPE, 0, value);
}

status_t BMessage::ReplaceDouble(const char* name, double value) {
    return ReplaceValue(*this, name, B_DOUBLE_TYPE, 0, value);
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer) {
    return ReplaceValue(*this, name, B_POINTER_TYPE, 0, PointerBits(pointer));
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    return ReplaceData(name, B_REF_TYPE, 0, ref->path.String(),
                       ssize_t(ref->path.Std().size() + 1));
}

// Flattens message completely before the old item is overwritten, and leaves that item in place if
// flattening or the allocation fails.
status_t BMessage::ReplaceMessage(const char* name, const BMessage* message) {
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status = B_OK;
    try {
        const std::string bytes = FlattenedBytes(*message, &status);
        if (status == B_OK)
            status = ReplaceData(name, B_MESSAGE_TYPE, 0, bytes.data(), ssize_t(bytes.size()));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return status;
}

// Presence

bool BMessage::HasString(const char* name, int32 index) const {
    // A field of that name but of another type counts as absent, and so does an index past the
    // last item. This holds for all the typed presence tests below.
    return HasData(name, B_STRING_TYPE, index);
}

bool BMessage::HasBool(const char* name, int32 index) const {
    return HasData(name, B_BOOL_TYPE, index);
}

bool BMessage::HasInt32(const char* name, int32 index) const {
    return HasData(name, B_INT32_TYPE, index);
}

bool BMessage::HasInt64(const char* name, int32 index) const {
    return HasData(name, B_INT64_TYPE, index);
}

bool BMessage::HasFloat(const char* name, int32 index) const {
    return HasData(name, B_FLOAT_TYPE, index);
}

bool BMessage::HasDouble(const char* name, int32 index) const {
    return HasData(name, B_DOUBLE_TYPE, index);
}

bool BMessage::HasPointer(const char* name, int32 index) const {
    return HasData(name, B_POINTER_TYPE, index);
}

bool BMessage::HasRef(const char* name, int32 index) const {
    return HasData(name, B_REF_TYPE, index);
}

bool BMessage::HasPoint(const char* name, int32 index) const {
    return HasData(name, B_POINT_TYPE, index);
}

bool BMessage::HasMessage(const char* name, int32 index) const {
    return HasData(name, B_MESSAGE_TYPE, index);
}

// Values with a fallback

const char* BMessage::GetString(const char* name, const char* defaultValue) const {
    // The result is either defaultValue itself or a pointer into the message. In the second case
    // it must not be kept beyond the next change to the message.
    const char* value = nullptr;
    return FindString(name, &value) == B_OK ? value : defaultValue;
}

bool BMessage::GetBool(const char* name, bool defaultValue) const {
    // Uses FindBool instead of GetValue, so that the stored byte is normalized to true or false
    // rather than copied into a bool.
    bool value = false;
    return FindBool(name, &value) == B_OK ? value : defaultValue;
}

int32 BMessage::GetInt32(const char* name, int32 defaultValue) const {
    // Looks at the first item only. A caller cannot tell a stored value equal to defaultValue from
    // a missing field; FindInt32 reports the difference.
    return GetValue(*this, name, B_INT32_TYPE, defaultValue);
}

int64 BMessage::GetInt64(const char* name, int64 defaultValue) const {
    // An int32 field of this name gives defaultValue, not its widened value, because the types
    // must be equal.
    return GetValue(*this, name, B_INT64_TYPE, defaultValue);
}

float BMessage::GetFloat(const char* name, float defaultValue) const {
    return GetValue(*this, name, B_FLOAT_TYPE, defaultValue);
}

double BMessage::GetDouble(const char* name, double defaultValue) const {
    return GetValue(*this, name, B_DOUBLE_TYPE, defaultValue);
}
