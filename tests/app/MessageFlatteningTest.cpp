// The flattened form: its exact bytes, round trips through buffers and
// streams, its limits, and the refusal of malformed or hostile input.
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream over a string that moves at most chunk bytes per call, and fails
// every call with error once that is set.
class ChunkedStream : public BDataIO {
public:
    // The data is copied in, so a test can go on using its own string. The default chunk of 7 is
    // shorter than the 24-byte header, so a reader or writer that doesn't loop over partial
    // transfers gets caught.
    explicit ChunkedStream(std::string data = {}, size_t chunk = 7)
        : m_Data(std::move(data)), m_Chunk(chunk) {}

    ssize_t Read(void* buffer, size_t size) override {
        if (m_Error != B_OK)
            return m_Error;
        // The position never passes the end, because each read is capped by what is left, so the
        // subtraction can't wrap. At the end the count is 0, which is how a reader learns that no
        // more bytes will come. With 10 bytes and a chunk of 7, three reads of 8 give 7, 3 and 0.
        const size_t count = std::min({size, m_Chunk, m_Data.size() - m_Position});
        memcpy(buffer, m_Data.data() + m_Position, count);
        m_Position += count;
        return ssize_t(count);
    }

    ssize_t Write(const void* buffer, size_t size) override {
        if (m_Error != B_OK)
            return m_Error;
        // Writing appends and leaves the read position alone, so one stream can be filled first
        // and then read from its start.
        const size_t count = std::min(size, m_Chunk);
        m_Data.append(static_cast<const char*>(buffer), count);
        return ssize_t(count);
    }

    const std::string& Data() const { return m_Data; }
    size_t Position() const { return m_Position; }
    // Affects reads and writes alike from the next call on. The bytes and the position stay as
    // they were.
    void SetError(status_t error) { m_Error = error; }

private:
    std::string m_Data;
    size_t m_Chunk;
    size_t m_Position = 0;
    status_t m_Error = B_OK;
};

// The buffer has exactly the size the message asks for, so a FlattenedSize that is too small shows
// up here as a failed Flatten. EXPECT is used because ASSERT can't return from a function with a
// result.
std::string Flattened(const BMessage& message) {
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    EXPECT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    return bytes;
}

// Little-endian pieces of hand-made flattened messages.
std::string U8(uint8 value) {
    return std::string(1, char(value));
}

// The low byte goes first: 258, or 0x0102, becomes the bytes 2 and 1.
std::string U16(uint16 value) {
    return U8(uint8(value)) + U8(uint8(value >> 8));
}

std::string U32(uint32 value) {
    return U16(uint16(value)) + U16(uint16(value >> 16));
}

// A header whose size field is filled in by Sized.
std::string Header(uint32 fieldCount, int32 specifier = -1, uint16 flags = 0, uint16 version = 1) {
    // The header takes 24 bytes: magic 4, version 2, flags 2, size 4, what 4, current specifier 4
    // and field count 4. A specifier of -1 means that none is current and is written as
    // 0xffffffff. The size stays 0 until it is patched.
    return "CWMG" + U16(version) + U16(flags) + U32(0) + U32(FourCC('T', 'E', 'S', 'T')) +
           U32(uint32(specifier)) + U32(fieldCount);
}

// Call this last, around the whole message: the size covers the header and all fields, so anything
// appended afterwards is left out of it.
std::string Sized(std::string bytes) {
    const std::string size = U32(uint32(bytes.size()));
    // Offset 8 is where the size sits, after the magic (4), the version (2) and the flags (2).
    bytes.replace(8, 4, size);
    return bytes;
}

// The items have to match the flags: 0 goes with the layout of Items, 1 with that of FixedItems.
// The name's length has one byte, so 255 is the longest name this can write; 256 would wrap to 0.
std::string Field(type_code type, const std::string& name, const std::string& items,
                  uint8 flags = 0) {
    return U32(type) + U8(flags) + U8(uint8(name.size())) + name + items;
}

// A variable-size item list.
std::string Items(const std::vector<std::string>& items) {
    // Each item carries its own size. One item "ok" with its NUL gives a count of 1, a size of 3
    // and three bytes, 11 in all.
    std::string bytes = U32(uint32(items.size()));
    for (const std::string& item : items)
        bytes += U32(uint32(item.size())) + item;
    return bytes;
}

// One size stands for all items and the data follows without gaps. The three arguments aren't
// compared, so that a test can write counts and sizes that disagree with the data.
std::string FixedItems(uint32 count, uint32 size, const std::string& data) {
    return U32(count) + U32(size) + data;
}

// A literal "\0" appended to a string would add nothing, since it is read as an empty C string.
// This one has a length of 1.
const std::string kNul(1, '\0');

// Holds a field of many types, a field with two items, an empty string, negative numbers, a nested
// message and raw bytes that start with a NUL, so that one round trip exercises them together.
BMessage RichMessage() {
    BMessage inner(FourCC('I', 'N', 'N', 'R'));
    inner.AddString("property", "Spam");
    BMessage message(FourCC('R', 'I', 'C', 'H'));
    entry_ref ref;
    ref.path = "/tmp/mail";
    message.AddString("s", "text");
    message.AddString("s", "");
    message.AddBool("b", false);
    message.AddInt8("i8", -1);
    message.AddInt16("i16", 300);
    message.AddInt32("i32", 1 << 30);
    message.AddInt64("i64", -(1LL << 50));
    message.AddFloat("f", 3.5f);
    message.AddDouble("d", 1.0 / 3);
    message.AddPointer("p", &message);
    message.AddRef("r", &ref);
    message.AddPoint("pt", BPoint(-1, 2));
    message.AddMessage("m", &inner);
    // The length is given because the data begins with a NUL. The false asks for items of variable
    // size, the layout in which each item has its own size.
    message.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
    message.AddSpecifier("DatabaseFile");
    message.AddSpecifier("Spam", 3);
    // Adding makes the newest specifier current. Going back to 0 makes the current one differ from
    // the top of the stack, so a copy that merely assumed the top would be noticed.
    message.SetCurrentSpecifier(0);
    return message;
}

TEST(MessageFlattening, FormatIsStable) {
    BMessage message(FourCC('C', 'W', 'K', 'S'));
    ASSERT_EQ(message.AddString("s", "ab"), B_OK);
    ASSERT_EQ(message.AddInt32("n", 258), B_OK);
    // The sizes add up to 61: 24 for the header, 18 for "s" (4 type, 1 flags, 1 name length, 1
    // name, 4 count, 4 item size, 3 data) and 19 for "n" (the same but 4 bytes of data). Type
    // codes are little-endian numbers, so their letters appear backwards. The int32 field has flag
    // 1 and the string field flag 0. Changing any of this makes stored messages unreadable.
    const std::string expected = "CWMG" + U16(1) + U16(0) + U32(61) +
                                 U32(FourCC('C', 'W', 'K', 'S')) + U32(0xffffffff) + U32(2) +
                                 "RTSC" + U8(0) + U8(1) + "s" + U32(1) + U32(3) + "ab" + kNul +
                                 "GNOL" + U8(1) + U8(1) + "n" + U32(1) + U32(4) + U32(258);
    EXPECT_EQ(message.FlattenedSize(), 61);
    EXPECT_EQ(Flattened(message), expected);
}

TEST(MessageFlattening, RoundTripKeepsEverything) {
    const BMessage original = RichMessage();
    const std::string bytes = Flattened(original);
    BMessage copy;
    ASSERT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
    // Comparing the bytes covers field order, field flags and the current specifier at once. The
    // lookups below then check that the values can also be read back one by one.
    EXPECT_EQ(Flattened(copy), bytes);
    EXPECT_EQ(copy.what, uint32(FourCC('R', 'I', 'C', 'H')));

    const char* string = nullptr;
    ASSERT_EQ(copy.FindString("s", 1, &string), B_OK);
    EXPECT_STREQ(string, "");
    EXPECT_EQ(copy.GetDouble("d", 0), 1.0 / 3);
    void* pointer = nullptr;
    ASSERT_EQ(copy.FindPointer("p", &pointer), B_OK);
    EXPECT_EQ(pointer, &original);
    entry_ref ref;
    ASSERT_EQ(copy.FindRef("r", &ref), B_OK);
    EXPECT_EQ(ref.path, "/tmp/mail");
    BMessage inner;
    ASSERT_EQ(copy.FindMessage("m", &inner), B_OK);
    EXPECT_STREQ(inner.GetString("property", ""), "Spam");
    int32 index = -1;
    const char* property = nullptr;
    ASSERT_EQ(copy.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    // The current index comes from the header. Falling back to the top of the stack would give 1
    // and "Spam".
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(property, "DatabaseFile");
}

TEST(MessageFlattening, ReplyFlagSurvivesUnflattenAndCopies) {
    // Flag 1 is set by hand in a header without fields. It has to come out again after reading,
    // after copy construction and after assignment, so all three must carry it along.
    const std::string bytes = Sized(Header(0, -1, 1));
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    const BMessage copy(message);
    EXPECT_EQ(Flattened(copy), bytes);
    BMessage assigned;
    assigned = message;
    EXPECT_EQ(Flattened(assigned), bytes);
}

TEST(MessageFlattening, BytesAfterTheMessageAreNotRead) {
    const std::string bytes = Flattened(RichMessage());
    // The extra bytes lie beyond the declared size, so they are ignored. An extra byte that the
    // declared size includes is refused instead, as in the case "bytes after the fields".
    const std::string padded = bytes + "trailing bytes";
    BMessage message;
    ASSERT_EQ(message.Unflatten(padded.data(), padded.size()), B_OK);
    EXPECT_EQ(Flattened(message), bytes);
}

TEST(MessageFlattening, FlattenChecksItsBuffer) {
    const BMessage message = RichMessage();
    // One byte short is already too small; the message isn't cut to fit.
    std::string buffer(size_t(message.FlattenedSize()) - 1, '\0');
    EXPECT_EQ(message.Flatten(buffer.data(), ssize_t(buffer.size())), B_BAD_VALUE);
    // The casts choose between the buffer and the stream overload, which a bare nullptr would
    // leave ambiguous.
    EXPECT_EQ(message.Flatten(static_cast<char*>(nullptr), 1000), B_BAD_VALUE);
    EXPECT_EQ(message.Flatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
}

// A field may hold 1 << 20 items, that is 1048576. Exactly that many pass in both directions; one
// more is refused when writing and when reading.
TEST(MessageFlattening, ItemLimitIsEnforcedOnBothSides) {
    BMessage message;
    for (int32 i = 0; i < (1 << 20); i++)
        ASSERT_EQ(message.AddInt8("byte", int8(i)), B_OK);
    const std::string bytes = Flattened(message);
    BMessage copy;
    ASSERT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);

    // Adding doesn't enforce the limit; it is met when the message is flattened. The buffer below
    // has the full size, so the error can't come from a lack of room.
    ASSERT_EQ(message.AddInt8("byte", 0), B_OK);
    std::string buffer(size_t(message.FlattenedSize()), '\0');
    EXPECT_EQ(message.Flatten(buffer.data(), ssize_t(buffer.size())), B_POSIX_EMSGSIZE);
    BMessage outer;
    // Adding a message to another reports the same error, so a nested message can't get past the
    // limit.
    EXPECT_EQ(outer.AddMessage("big", &message), B_POSIX_EMSGSIZE);

    // The count, the item size and the declared size all agree with the data here, which leaves
    // the number of items as the reason for the refusal.
    const std::string tooMany =
        Sized(Header(1) + Field(B_INT8_TYPE, "byte",
                                FixedItems((1 << 20) + 1, 1, std::string((1 << 20) + 1, 'x')), 1));
    EXPECT_EQ(copy.Unflatten(tooMany.data(), tooMany.size()), B_BAD_DATA);
}

TEST(MessageFlattening, LargeMessagesPassThroughBuffersAndStreams) {
    BMessage message(FourCC('B', 'I', 'G', ' '));
    // 40 MiB of text can't pass in one call: the output stream takes 1 MiB at a time and the input
    // stream gives 3 MiB, so both directions must continue after partial transfers.
    const std::string text(40 << 20, 'w');
    ASSERT_EQ(message.AddString("text", text.c_str()), B_OK);
    ChunkedStream stream({}, 1 << 20);
    ssize_t size = 0;
    ASSERT_EQ(message.Flatten(&stream, &size), B_OK);
    // The reported size is the total over all writes, not that of the last one.
    EXPECT_EQ(size_t(size), stream.Data().size());

    BMessage copy;
    ChunkedStream input(stream.Data(), 3 << 20);
    ASSERT_EQ(copy.Unflatten(&input), B_OK);
    EXPECT_EQ(copy.GetString("text", ""), text);
}

TEST(MessageFlattening, StreamReadsExactlyOneMessage) {
    BMessage first(FourCC('O', 'N', 'E', ' '));
    first.AddString("s", "first");
    const BMessage second = RichMessage();
    ChunkedStream stream;
    ASSERT_EQ(first.Flatten(&stream), B_OK);
    ASSERT_EQ(second.Flatten(&stream), B_OK);
    // Messages follow each other without separators or padding, so the declared size alone tells
    // where the next one starts.
    EXPECT_EQ(stream.Data(), Flattened(first) + Flattened(second));

    BMessage message;
    ASSERT_EQ(message.Unflatten(&stream), B_OK);
    // The reader must not fetch bytes ahead: a stream can't take them back, and the second message
    // would then be lost.
    EXPECT_EQ(stream.Position(), size_t(first.FlattenedSize()));
    EXPECT_STREQ(message.GetString("s", ""), "first");
    // The same object is used again. What it held from the first message must be gone, or the
    // bytes compared below would differ.
    ASSERT_EQ(message.Unflatten(&stream), B_OK);
    EXPECT_EQ(Flattened(message), Flattened(second));
    // At the end of the stream not a single byte comes. That counts as bad data, the same as a
    // message cut short.
    EXPECT_EQ(message.Unflatten(&stream), B_BAD_DATA);
}

TEST(MessageFlattening, StreamFailuresAreReported) {
    const std::string bytes = Flattened(RichMessage());
    BMessage message = RichMessage();

    // Only the last byte is missing, so the failure comes late, after nearly everything was read.
    // The old content of the message must still be gone.
    ChunkedStream truncated(bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(message.Unflatten(&truncated), B_BAD_DATA);
    EXPECT_TRUE(message.IsEmpty());

    // A declared size far beyond the bytes that come is read as far as they go.
    std::string lying = bytes;
    // Declares 200 MiB while the stream holds just the real message. The reader has to consume
    // what there is, as the position shows, and then report the missing rest.
    lying.replace(8, 4, U32(200u << 20));
    ChunkedStream lyingStream(lying, 1 << 16);
    EXPECT_EQ(message.Unflatten(&lyingStream), B_BAD_DATA);
    EXPECT_EQ(lyingStream.Position(), lying.size());

    ChunkedStream foreign(std::string("GIF89a and more bytes of an image"));
    EXPECT_EQ(message.Unflatten(&foreign), B_NOT_A_MESSAGE);
    // The four bytes of the magic decide. Nothing after them is taken from a stream that holds
    // something else.
    EXPECT_EQ(foreign.Position(), 4u);

    ChunkedStream failing(bytes);
    // An error of the stream itself comes back unchanged in both directions and isn't turned into
    // B_BAD_DATA.
    failing.SetError(B_PERMISSION_DENIED);
    EXPECT_EQ(message.Unflatten(&failing), B_PERMISSION_DENIED);
    EXPECT_EQ(RichMessage().Flatten(&failing), B_PERMISSION_DENIED);
    EXPECT_EQ(message.Unflatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
}

TEST(MessageFlattening, EveryTruncationFailsAndEmptiesTheMessage) {
    const std::string bytes = Flattened(RichMessage());
    // Starts at 0 bytes and stops one short of the full length. Prefixes of less than four bytes
    // also count as bad data and not as a foreign format, since they don't contradict the magic.
    for (size_t length = 0; length < bytes.size(); length++) {
        // Filled anew for each length: after a failure the message is empty, and the checks below
        // would prove nothing the second time.
        BMessage message = RichMessage();
        ASSERT_EQ(message.Unflatten(bytes.data(), length), B_BAD_DATA) << "length " << length;
        EXPECT_TRUE(message.IsEmpty());
        EXPECT_EQ(message.what, 0u);
        EXPECT_FALSE(message.HasSpecifiers());
    }
}

// The bytes are a std::string because many cases contain NULs. The name is printed when a case
// fails.
struct MalformedCase {
    const char* name;
    std::string bytes;
    status_t expected;
};

// Most cases take a sound message and break one thing. Sized keeps the declared size right where
// something else is to be refused; the cases about the size patch offset 8 themselves. For
// example, 25 is declared for a header of 24 bytes, or specifier 1 is current in a stack of one.
// The wrong magic alone gives B_NOT_A_MESSAGE.
std::vector<MalformedCase> MalformedCases() {
    // Sound by itself, so the cases using it fail because of the field count, a repeated name or a
    // byte left over.
    const std::string stringField = Field(B_STRING_TYPE, "s", Items({"ok" + kNul}));
    const std::string specifier = Flattened(BMessage(1));
    // The case "fixed items beyond the bytes" aims at the product of count and size: 0xffffffff
    // times 0xffffffff is 1 in 32 bits, exactly the one byte of data present. The check has to
    // compare without wrapping.
    return {
        {"empty", "", B_BAD_DATA},
        {"part of the magic", "CW", B_BAD_DATA},
        {"foreign magic", "XXXX" + std::string(20, '\0'), B_NOT_A_MESSAGE},
        {"header cut short", Sized(Header(0)).substr(0, 20), B_BAD_DATA},
        {"unknown version", Sized(Header(0, -1, 0, 2)), B_BAD_DATA},
        {"reserved flag", Sized(Header(0, -1, 2)), B_BAD_DATA},
        {"size below the header", Header(0).replace(8, 4, U32(10)), B_BAD_DATA},
        {"size beyond the bytes", Header(0).replace(8, 4, U32(25)), B_BAD_DATA},
        {"size beyond the limit",
         Header(0).replace(8, 4, U32((257u << 20) + 1)) + std::string(64, '\0'), B_BAD_DATA},
        {"fields missing", Sized(Header(1)), B_BAD_DATA},
        {"bytes after the fields", Sized(Header(1) + stringField + "x"), B_BAD_DATA},
        {"specifier below -1", Sized(Header(0, -2)), B_BAD_DATA},
        {"specifier without specifiers", Sized(Header(0, 0)), B_BAD_DATA},
        {"specifier past the stack",
         Sized(Header(1, 1) + Field(B_MESSAGE_TYPE, "specifiers", Items({specifier}))), B_BAD_DATA},
        {"specifiers of another type",
         Sized(Header(1, 0) + Field(B_STRING_TYPE, "specifiers", Items({"x" + kNul}))), B_BAD_DATA},
        {"empty name", Sized(Header(1) + Field(B_STRING_TYPE, "", Items({"x" + kNul}))),
         B_BAD_DATA},
        {"NUL in a name", Sized(Header(1) + Field(B_STRING_TYPE, "a" + kNul, Items({"x" + kNul}))),
         B_BAD_DATA},
        {"name twice", Sized(Header(2) + stringField + stringField), B_BAD_DATA},
        {"reserved field flag", Sized(Header(1) + Field(B_RAW_TYPE, "r", Items({"x"}), 2)),
         B_BAD_DATA},
        {"no items", Sized(Header(1) + Field(B_RAW_TYPE, "r", U32(0))), B_BAD_DATA},
        {"fixed items of no bytes",
         Sized(Header(1) + Field(B_RAW_TYPE, "r", FixedItems(3, 0, ""), 1)), B_BAD_DATA},
        {"fixed items beyond the bytes",
         Sized(Header(1) + Field(B_RAW_TYPE, "r", FixedItems(0xffffffff, 0xffffffff, "x"), 1)),
         B_BAD_DATA},
        {"more items than bytes",
         Sized(Header(1) + Field(B_RAW_TYPE, "r", U32(0x7fffffff) + U32(1) + "x")), B_BAD_DATA},
        {"item beyond the bytes", Sized(Header(1) + Field(B_RAW_TYPE, "r", U32(1) + U32(100))),
         B_BAD_DATA},
        {"int32 of three bytes",
         Sized(Header(1) + Field(B_INT32_TYPE, "n", FixedItems(1, 3, "abc"), 1)), B_BAD_DATA},
        {"bool of two bytes", Sized(Header(1) + Field(B_BOOL_TYPE, "b", Items({"ab"}))),
         B_BAD_DATA},
        {"double of four bytes", Sized(Header(1) + Field(B_DOUBLE_TYPE, "d", Items({"abcd"}))),
         B_BAD_DATA},
        {"string without its NUL", Sized(Header(1) + Field(B_STRING_TYPE, "s", Items({"ab"}))),
         B_BAD_DATA},
        {"empty string item", Sized(Header(1) + Field(B_STRING_TYPE, "s", Items({""}))),
         B_BAD_DATA},
        {"string with a NUL inside",
         Sized(Header(1) + Field(B_STRING_TYPE, "s", Items({"a" + kNul + "b" + kNul}))),
         B_BAD_DATA},
        {"ref without its NUL", Sized(Header(1) + Field(B_REF_TYPE, "r", Items({"/tmp"}))),
         B_BAD_DATA},
    };
}

TEST(MessageFlattening, MalformedInputIsRefused) {
    for (const MalformedCase& test : MalformedCases()) {
        BMessage message = RichMessage();
        EXPECT_EQ(message.Unflatten(test.bytes.data(), test.bytes.size()), test.expected)
            << test.name;
        EXPECT_TRUE(message.IsEmpty()) << test.name;
        // The stream has to give the same result as the buffer, although it learns of missing
        // bytes only when the reads run dry.
        ChunkedStream stream(test.bytes);
        EXPECT_EQ(message.Unflatten(&stream), test.expected) << test.name;
    }
    BMessage message;
    // A null buffer is a mistake of the caller and has its own error, distinct from bad content.
    EXPECT_EQ(message.Unflatten(static_cast<const char*>(nullptr), 10), B_BAD_VALUE);
}

TEST(MessageFlattening, HandMadeMessagesAreRead) {
    // The pieces that the malformed cases break are accepted when sound.
    const std::string specifier = Flattened(BMessage(1));
    // Two specifiers make index 1 valid, the name has the full 255 bytes, and one raw item is
    // empty. Raw data may be empty, while a string item needs at least its NUL. The length 4 is
    // passed for the int16 data because the literal contains NULs.
    const std::string bytes =
        Sized(Header(3, 1) + Field(B_MESSAGE_TYPE, "specifiers", Items({specifier, specifier})) +
              Field(B_INT16_TYPE, "n", FixedItems(2, 2, std::string("\1\0\2\0", 4)), 1) +
              Field(B_RAW_TYPE, std::string(255, 'r'), Items({"", "x"})));
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    int16 value = 0;
    ASSERT_EQ(message.FindInt16("n", 1, &value), B_OK);
    // Item 1 is the second pair of bytes, 2 and 0, which is 2 in little-endian order.
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(message.HasSpecifiers());
    // Each field keeps its own layout and its place, so writing gives the same bytes back.
    EXPECT_EQ(Flattened(message), bytes);
}

TEST(MessageFlattening, CorruptSubMessagesAreReportedByFindMessage) {
    BMessage message;
    // AddData takes the bytes as they are, whatever the type says. Their form is looked at when
    // FindMessage unpacks them.
    ASSERT_EQ(message.AddData("foreign", B_MESSAGE_TYPE, "not a message", 13, false), B_OK);
    // 40 bytes keep the whole header of 24, with its valid magic, but end before the size it
    // declares. That makes this bad data rather than a foreign format.
    const std::string cut = Flattened(RichMessage()).substr(0, 40);
    ASSERT_EQ(message.AddData("cut", B_MESSAGE_TYPE, cut.data(), ssize_t(cut.size()), false), B_OK);
    BMessage found;
    EXPECT_EQ(message.FindMessage("foreign", &found), B_NOT_A_MESSAGE);
    EXPECT_EQ(message.FindMessage("cut", &found), B_BAD_DATA);
    EXPECT_TRUE(found.IsEmpty());
    // The container itself still flattens and reads back.
    const std::string bytes = Flattened(message);
    BMessage copy;
    // Reading the container doesn't unpack nested messages, so a broken one spoils its own lookup
    // and not the rest.
    EXPECT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
}

} // namespace
