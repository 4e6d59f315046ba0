// Unflattens arbitrary bytes, from a buffer and from a stream that trickles
// them in. Whatever is accepted must flatten back to the very same bytes and
// answer every query on its fields, nested messages and specifiers soundly.
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Bounds the recursion between Walk and CheckTypedFind. The outermost message has depth 0, so
// messages down to depth 64 are walked; one nested deeper is still looked up but not entered.
constexpr int kMaxDepth = 64;

// Aborting makes the fuzzer keep the input as a crash. Unlike assert, this also works in builds
// with NDEBUG.
void Check(bool condition) {
    if (!condition)
        abort();
}

// Hands out the input a few bytes at a time, as a pipe or a socket may.
class TrickleStream : public BDataIO {
public:
    // Only borrows the bytes, which must outlive the stream.
    TrickleStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    ssize_t Read(void* buffer, size_t size) override {
        // Between 1 and 13 bytes, depending on the position alone, so an input always splits the
        // same way: reads at 0, 1, 3, 7 and 15 ask for 1, 2, 4, 8 and 3 bytes. The limit below
        // keeps the position within the size, so the subtraction can't wrap, and gives 0 at the
        // end of the input.
        size_t count = 1 + m_Position % 13;
        count = std::min({count, size, m_Size - m_Position});
        memcpy(buffer, m_Data + m_Position, count);
        m_Position += count;
        return ssize_t(count);
    }

    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

    // The bytes consumed so far, from which the caller sees whether unflattening read past the
    // message.
    size_t Position() const { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// A message that can't be flattened ends the run here, so callers can compare the results
// directly.
std::string Flattened(const BMessage& message) {
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    Check(message.Flatten(bytes.data(), ssize_t(bytes.size())) == B_OK);
    return bytes;
}

// Declared early because CheckTypedFind calls it for nested messages, while it calls
// CheckTypedFind for each item.
void Walk(const BMessage& message, int depth);

// Reads one item through the typed call of its type.
void CheckTypedFind(const BMessage& message, const char* name, type_code type, int32 index,
                    size_t size, int depth) {
    // Cases that break leave their result here for the check after the switch; those that return
    // skip that check.
    status_t status = B_OK;
    switch (type) {
    case B_STRING_TYPE: {
        const char* string = nullptr;
        status = message.FindString(name, index, &string);
        // The item's size counts the terminator: "free" takes 5 bytes. A zero byte inside the
        // string would make the two lengths differ.
        Check(status != B_OK || strlen(string) + 1 == size);
        break;
    }
    case B_BOOL_TYPE: {
        bool value;
        status = message.FindBool(name, index, &value);
        break;
    }
    case B_INT8_TYPE: {
        int8 value;
        status = message.FindInt8(name, index, &value);
        break;
    }
    case B_INT16_TYPE: {
        int16 value;
        status = message.FindInt16(name, index, &value);
        break;
    }
    case B_INT32_TYPE: {
        int32 value;
        status = message.FindInt32(name, index, &value);
        break;
    }
    case B_INT64_TYPE: {
        int64 value;
        status = message.FindInt64(name, index, &value);
        break;
    }
    case B_FLOAT_TYPE: {
        float value;
        status = message.FindFloat(name, index, &value);
        break;
    }
    case B_DOUBLE_TYPE: {
        double value;
        status = message.FindDouble(name, index, &value);
        break;
    }
    case B_POINTER_TYPE: {
        void* value;
        status = message.FindPointer(name, index, &value);
        break;
    }
    case B_POINT_TYPE: {
        BPoint value;
        status = message.FindPoint(name, index, &value);
        break;
    }
    case B_REF_TYPE: {
        entry_ref ref;
        status = message.FindRef(name, index, &ref);
        // The path is stored with its terminator, so "/home/user/mail/spam/1" makes an item of 23
        // bytes.
        Check(status != B_OK || size_t(ref.path.Length()) + 1 == size);
        break;
    }
    case B_MESSAGE_TYPE: {
        BMessage nested;
        // Unlike the other types, a nested message may fail to be read: the outer one can be
        // accepted without its item being a sound message.
        if (message.FindMessage(name, index, &nested) == B_OK && depth < kMaxDepth)
            Walk(nested, depth + 1);
        return;
    }
    // Types without a typed call here have only the raw lookup that Walk has already made.
    default:
        return;
    }
    Check(status == B_OK);
}

// Goes through the fields by index until GetInfo fails, reading each item first as raw data and
// then by its type. The number of fields seen and the current specifier are checked last.
void Walk(const BMessage& message, int depth) {
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    int32 fields = 0;
    for (; message.GetInfo(B_ANY_TYPE, fields, &name, &type, &count) == B_OK; fields++) {
        type_code typeByName = 0;
        int32 countByName = 0;
        Check(count > 0);
        // Asking by name must lead to the same field as asking by index; a second field of the
        // same name with another type or count would fail here.
        Check(message.GetInfo(name, &typeByName, &countByName) == B_OK);
        Check(typeByName == type && countByName == count);
        for (int32 i = 0; i < count; i++) {
            const void* data = nullptr;
            ssize_t size = -1;
            Check(message.FindData(name, type, i, &data, &size) == B_OK && size >= 0);
            CheckTypedFind(message, name, type, i, size_t(size), depth);
        }
        // Indexes run from 0 to count - 1, so count is the first that must find nothing.
        Check(!message.HasData(name, type, count));
        int32 value = 0;
        // A field that exists with another type must give B_BAD_TYPE, not the error for a missing
        // name.
        Check(type == B_INT32_TYPE || message.FindInt32(name, &value) == B_BAD_TYPE);
    }
    // Catches a GetInfo that fails before the last field, which would otherwise end the loop
    // unnoticed.
    Check(fields == message.CountNames(B_ANY_TYPE));

    int32 index = -1;
    BMessage specifier;
    int32 what = 0;
    const char* property = nullptr;
    // A message without a current specifier has nothing to compare.
    if (message.GetCurrentSpecifier(&index, &specifier, &what, &property) == B_OK)
        Check(strcmp(property, specifier.GetString("property", "")) == 0 &&
              uint32(what) == specifier.what);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The dump is exercised too; its text is of no interest here.
    Check(freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BMessage message;
    const status_t status = message.Unflatten(reinterpret_cast<const char*>(data), size);

    BMessage fromStream;
    TrickleStream stream(data, size);
    // The short reads must not change the verdict, down to the same error code.
    Check(fromStream.Unflatten(&stream) == status);
    if (status != B_OK) {
        // A refused input must leave no fields from the part already read.
        Check(message.IsEmpty() && fromStream.IsEmpty());
        return 0;
    }

    const std::string bytes = Flattened(message);
    // The input may be longer than the message: bytes after its end are ignored, so only the
    // prefix has to match.
    Check(bytes.size() <= size && memcmp(bytes.data(), data, bytes.size()) == 0);
    // The stream must stop right behind the message, or whatever follows it in a pipe would be
    // lost.
    Check(stream.Position() == bytes.size());
    Check(Flattened(fromStream) == bytes);
    // A copy must carry over all that flattening writes.
    Check(Flattened(BMessage(message)) == bytes);

    Walk(message, 0);
    message.PrintToStream();
    return 0;
}
