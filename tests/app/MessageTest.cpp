// Fields of a message: typed and generic access, field information, removal,
// copies and the printed dump.
#include <Entry.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every field is added before the first one is read back, so an add that disturbed an earlier
// field would show here. The plain output variables start at values that differ from the stored
// ones, for example 0 against -8 for "int8", so a find that returned B_OK without writing its
// output would still fail.
TEST(MessageFields, TypedValuesComeBackAsAdded) {
    BMessage message(FourCC('T', 'E', 'S', 'T'));
    entry_ref ref;
    ref.path = "/home/user/mail/1";
    BMessage inner(FourCC('I', 'N', 'N', 'R'));
    ASSERT_EQ(inner.AddString("text", "inside"), B_OK);
    // Only the address of this variable matters: the pointer field is compared with it and the
    // value behind it is not read.
    int anchor = 0;

    ASSERT_EQ(message.AddString("string", "hello"), B_OK);
    ASSERT_EQ(message.AddString("bstring", BString("world")), B_OK);
    ASSERT_EQ(message.AddBool("bool", true), B_OK);
    ASSERT_EQ(message.AddInt8("int8", -8), B_OK);
    ASSERT_EQ(message.AddInt16("int16", -1600), B_OK);
    ASSERT_EQ(message.AddInt32("int32", -320000), B_OK);
    // INT64_MIN and, below, -1e300 lie outside the range of int32 and float, so storing them
    // through a narrower type would be noticed. 0.25 and the point coordinates are exact in
    // binary, which is why they can be compared without a tolerance.
    ASSERT_EQ(message.AddInt64("int64", INT64_MIN), B_OK);
    ASSERT_EQ(message.AddFloat("float", 0.25f), B_OK);
    ASSERT_EQ(message.AddDouble("double", -1e300), B_OK);
    ASSERT_EQ(message.AddPointer("pointer", &anchor), B_OK);
    ASSERT_EQ(message.AddRef("ref", &ref), B_OK);
    ASSERT_EQ(message.AddPoint("point", BPoint(1.5f, -2.5f)), B_OK);
    ASSERT_EQ(message.AddMessage("message", &inner), B_OK);

    const char* string = nullptr;
    BString bstring;
    bool boolValue = false;
    int8 int8Value = 0;
    int16 int16Value = 0;
    int32 int32Value = 0;
    int64 int64Value = 0;
    float floatValue = 0;
    double doubleValue = 0;
    void* pointer = nullptr;
    entry_ref refFound;
    BPoint point;
    BMessage innerFound;
    // The output type picks the form of the call: this one fills a plain character pointer, which
    // the test does not free, and the next one fills a BString.
    ASSERT_EQ(message.FindString("string", &string), B_OK);
    EXPECT_STREQ(string, "hello");
    ASSERT_EQ(message.FindString("bstring", &bstring), B_OK);
    EXPECT_EQ(bstring, "world");
    ASSERT_EQ(message.FindBool("bool", &boolValue), B_OK);
    EXPECT_TRUE(boolValue);
    ASSERT_EQ(message.FindInt8("int8", &int8Value), B_OK);
    EXPECT_EQ(int8Value, -8);
    ASSERT_EQ(message.FindInt16("int16", &int16Value), B_OK);
    EXPECT_EQ(int16Value, -1600);
    ASSERT_EQ(message.FindInt32("int32", &int32Value), B_OK);
    EXPECT_EQ(int32Value, -320000);
    ASSERT_EQ(message.FindInt64("int64", &int64Value), B_OK);
    EXPECT_EQ(int64Value, INT64_MIN);
    ASSERT_EQ(message.FindFloat("float", &floatValue), B_OK);
    EXPECT_EQ(floatValue, 0.25f);
    ASSERT_EQ(message.FindDouble("double", &doubleValue), B_OK);
    EXPECT_EQ(doubleValue, -1e300);
    ASSERT_EQ(message.FindPointer("pointer", &pointer), B_OK);
    EXPECT_EQ(pointer, &anchor);
    ASSERT_EQ(message.FindRef("ref", &refFound), B_OK);
    EXPECT_EQ(refFound.path, "/home/user/mail/1");
    ASSERT_EQ(message.FindPoint("point", &point), B_OK);
    EXPECT_EQ(point, BPoint(1.5f, -2.5f));
    ASSERT_EQ(message.FindMessage("message", &innerFound), B_OK);
    EXPECT_EQ(innerFound.what, uint32(FourCC('I', 'N', 'N', 'R')));
    // With nullptr as the fallback, a missing nested field makes the string comparison fail
    // instead of looking like a stored value.
    EXPECT_STREQ(innerFound.GetString("text", nullptr), "inside");
}

// Repeated adds under one name make one field with several items, and an item's index is the
// number of items added before it.
TEST(MessageFields, ItemsKeepTheirOrderAndIndex) {
    BMessage message;
    // The values are ten times the index, so index 3 must give 30 and a mix-up between position
    // and value cannot go unnoticed.
    for (int32 i = 0; i < 5; i++)
        ASSERT_EQ(message.AddInt32("n", i * 10), B_OK);
    ASSERT_EQ(message.AddString("words", "first"), B_OK);
    // The two strings differ in length, so the second cannot be located by multiplying its index
    // by a common item size.
    ASSERT_EQ(message.AddString("words", "second, a longer string than the first"), B_OK);

    for (int32 i = 0; i < 5; i++) {
        // -1 is not among the stored values, so an output left untouched is told apart from the 0
        // at index 0.
        int32 value = -1;
        ASSERT_EQ(message.FindInt32("n", i, &value), B_OK);
        EXPECT_EQ(value, i * 10);
    }
    const char* word = nullptr;
    ASSERT_EQ(message.FindString("words", 1, &word), B_OK);
    EXPECT_STREQ(word, "second, a longer string than the first");
    // Five items have the indexes 0 to 4, so 4 is the last that exists and 5 the first that does
    // not.
    EXPECT_TRUE(message.HasInt32("n", 4));
    EXPECT_FALSE(message.HasInt32("n", 5));
}

// One field with a single item is enough to tell the failures apart: unknown name, wrong type,
// index out of range and null argument each have their own code.
TEST(MessageFields, FindReportsMissingMistypedAndPastTheEnd) {
    BMessage message;
    ASSERT_EQ(message.AddInt32("count", 3), B_OK);
    int32 value = 0;
    const char* string = nullptr;
    EXPECT_EQ(message.FindInt32("missing", &value), B_NAME_NOT_FOUND);
    // The name exists, so the answer is about its type and not that the name was not found.
    EXPECT_EQ(message.FindString("count", &string), B_BAD_TYPE);
    EXPECT_EQ(message.FindInt32("count", 1, &value), B_BAD_INDEX);
    // A negative index is reported in the same way as one past the end.
    EXPECT_EQ(message.FindInt32("count", -1, &value), B_BAD_INDEX);
    EXPECT_EQ(message.FindInt32(nullptr, &value), B_BAD_VALUE);
    EXPECT_EQ(message.FindInt32("count", static_cast<int32*>(nullptr)), B_BAD_VALUE);
    EXPECT_FALSE(message.HasString("count"));
    EXPECT_FALSE(message.HasInt32(nullptr));
}

// Each refusal has to leave the message as it was, which the field count at the end checks for all
// of them together.
TEST(MessageFields, AddRefusesBadNamesTypesAndValues) {
    BMessage message;
    ASSERT_EQ(message.AddInt32("number", 1), B_OK);
    // The two names stand on either side of the limit: 255 characters are accepted and 256 are too
    // many.
    const std::string longName(256, 'n');
    const std::string longestName(255, 'n');
    const char noNul[3] = {'a', 'b', 'c'};
    const char innerNul[4] = {'a', '\0', 'b', '\0'};
    const int32 four = 4;

    // A field has one type, set by its first item, so a string cannot join the int32 already
    // stored as "number".
    EXPECT_EQ(message.AddString("number", "text"), B_BAD_TYPE);
    EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32(longName.c_str(), 1), B_NAME_TOO_LONG);
    EXPECT_EQ(message.AddInt32(longestName.c_str(), 1), B_OK);
    EXPECT_EQ(message.AddString("text", static_cast<const char*>(nullptr)), B_BAD_VALUE);
    // The explicit length of 3 keeps the NUL in the middle. Built from the literal alone, the
    // string would end after "a" and there would be nothing to refuse.
    EXPECT_EQ(message.AddString("text", BString(std::string("a\0b", 3))), B_BAD_VALUE);
    // String data has to end in a NUL, and these three bytes have none.
    EXPECT_EQ(message.AddData("text", B_STRING_TYPE, noNul, sizeof(noNul), false), B_BAD_VALUE);
    // This one does end in a NUL, but another at index 1 would make a reader of C strings see one
    // character of the four bytes.
    EXPECT_EQ(message.AddData("text", B_STRING_TYPE, innerNul, sizeof(innerNul), false),
              B_BAD_VALUE);
    // An int32 takes four bytes, so a size of three is refused even though the pointer leads to a
    // whole value.
    EXPECT_EQ(message.AddData("wide", B_INT32_TYPE, &four, 3), B_BAD_VALUE);
    // B_ANY_TYPE is a wildcard for lookups such as CountNames(), not a type that an item can be
    // stored as.
    EXPECT_EQ(message.AddData("any", B_ANY_TYPE, &four, sizeof(four)), B_BAD_TYPE);
    EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, nullptr, 4), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, &four, -1), B_BAD_VALUE);
    EXPECT_EQ(message.AddRef("ref", nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.AddMessage("message", nullptr), B_BAD_VALUE);
    // None of the refused calls left a field behind.
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
}

// The first item decides how a field is laid out. Added as fixed-size with three bytes, "fixed"
// takes only three-byte items afterwards, whether they are added or replaced.
TEST(MessageFields, FixedSizeFieldsHoldItemsOfOneSize) {
    BMessage message;
    const char three[3] = {1, 2, 3};
    const char two[2] = {4, 5};
    ASSERT_EQ(message.AddData("fixed", B_RAW_TYPE, three, 3, true), B_OK);
    EXPECT_EQ(message.AddData("fixed", B_RAW_TYPE, two, 2, true), B_BAD_VALUE);
    EXPECT_EQ(message.ReplaceData("fixed", B_RAW_TYPE, two, 2), B_BAD_VALUE);
    // A fixed size of zero is refused, while the variable-size field below accepts an empty item.
    EXPECT_EQ(message.AddData("empty", B_RAW_TYPE, nullptr, 0, true), B_BAD_VALUE);

    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, three, 3, false), B_OK);
    // The flag says fixed here, but the field already exists as variable-size, so the two-byte
    // item is accepted and the field stays variable, as GetInfo() confirms.
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, two, 2, true), B_OK);
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, nullptr, 0, false), B_OK);
    // Starting at true makes the later EXPECT_FALSE prove that GetInfo() wrote the flag.
    bool fixedSize = true;
    type_code type = 0;
    ASSERT_EQ(message.GetInfo("variable", &type, &fixedSize), B_OK);
    EXPECT_FALSE(fixedSize);
    EXPECT_EQ(type, B_RAW_TYPE);
    const void* data = nullptr;
    ssize_t size = -1;
    // Index 2 is the empty item. Its size must be written as 0 over the initial -1, so an empty
    // item counts as found.
    ASSERT_EQ(message.FindData("variable", B_RAW_TYPE, 2, &data, &size), B_OK);
    EXPECT_EQ(size, 0);
    // As a lookup type B_ANY_TYPE matches the raw field. Index 1 lies between the three-byte and
    // the empty item, so its start and its length both have to be right.
    ASSERT_EQ(message.FindData("variable", B_ANY_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(memcmp(data, two, 2), 0);
}

// The index counts only the fields of the requested type. Among the int32 fields "b" and "c",
// index 1 is "c"; among all fields, in the order b, a, c, it is "a". Sorting by name would have
// given "b" there.
TEST(MessageFields, GetInfoWalksFieldsOfATypeInOrderAdded) {
    BMessage message;
    ASSERT_EQ(message.AddInt32("b", 1), B_OK);
    ASSERT_EQ(message.AddString("a", "x"), B_OK);
    ASSERT_EQ(message.AddInt32("c", 2), B_OK);
    // A second item under "c" raises that field's item count to 2 but not the number of names.
    ASSERT_EQ(message.AddInt32("c", 3), B_OK);

    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "c");
    EXPECT_EQ(count, 2);
    ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(type, B_STRING_TYPE);
    // There are int32 fields, just not a third one, so the index is at fault. For B_FLOAT_TYPE
    // below no field exists at all, and the type is reported instead.
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, -1, &name, &type), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_FLOAT_TYPE, 0, &name, &type), B_BAD_TYPE);
    EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);

    ASSERT_EQ(message.GetInfo("c", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(message.GetInfo("none", &type, &count), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.GetInfo(nullptr, &type, &count), B_BAD_VALUE);
}

// A replacement overwrites an item that exists, whatever the new length of a string, and neither
// adds items nor changes the type of the field.
TEST(MessageFields, ReplaceChangesOneItem) {
    BMessage message;
    ASSERT_EQ(message.AddInt32("n", 1), B_OK);
    ASSERT_EQ(message.AddInt32("n", 2), B_OK);
    ASSERT_EQ(message.AddString("s", "short"), B_OK);
    ASSERT_EQ(message.AddBool("b", false), B_OK);

    ASSERT_EQ(message.ReplaceInt32("n", 1, 20), B_OK);
    // The new string is longer than the old one, so the item has to grow without harming the
    // fields around it; "n" and "b" are read afterwards for that reason.
    ASSERT_EQ(message.ReplaceString("s", "a much longer replacement string"), B_OK);
    ASSERT_EQ(message.ReplaceBool("b", true), B_OK);
    EXPECT_EQ(message.GetInt32("n", 0), 1);
    int32 second = 0;
    ASSERT_EQ(message.FindInt32("n", 1, &second), B_OK);
    EXPECT_EQ(second, 20);
    EXPECT_STREQ(message.GetString("s", ""), "a much longer replacement string");
    EXPECT_TRUE(message.GetBool("b", false));

    // "n" has the items 0 and 1, and replacing at index 2 does not append a third.
    EXPECT_EQ(message.ReplaceInt32("n", 2, 0), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceInt32("missing", 0), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.ReplaceFloat("n", 1.0f), B_BAD_TYPE);
    // The wildcard is no more accepted for replacing than for adding: the caller has to name the
    // real type.
    EXPECT_EQ(message.ReplaceData("n", B_ANY_TYPE, &second, sizeof(second)), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceString("s", nullptr), B_BAD_VALUE);
    // Six bytes cover the visible characters of the literal and leave out its closing NUL, so this
    // is an unterminated string.
    EXPECT_EQ(message.ReplaceData("s", B_STRING_TYPE, "no nul", 6), B_BAD_VALUE);
    // The two refused replacements must not have cleared or shortened the old value.
    EXPECT_STREQ(message.GetString("s", ""), "a much longer replacement string");
}

TEST(MessageFields, RemoveTakesItemsAndFields) {
    BMessage message;
    ASSERT_EQ(message.AddInt32("n", 1), B_OK);
    ASSERT_EQ(message.AddInt32("n", 2), B_OK);
    ASSERT_EQ(message.AddString("s", "x"), B_OK);

    // Removing item 0 moves the later ones down, so 2 is now found at index 0 and index 1 no
    // longer exists.
    ASSERT_EQ(message.RemoveData("n", 0), B_OK);
    EXPECT_EQ(message.GetInt32("n", 0), 2);
    EXPECT_EQ(message.RemoveData("n", 1), B_BAD_INDEX);
    // Taking the last item takes the field with it, so the name is unknown from here on and no
    // empty field remains.
    ASSERT_EQ(message.RemoveData("n", 0), B_OK);
    // GetInfo() also has a form with a bool pointer in this place, so a bare nullptr would be
    // ambiguous; the cast picks the form that reports the count.
    EXPECT_EQ(message.GetInfo("n", nullptr, static_cast<int32*>(nullptr)), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.RemoveName("n"), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.RemoveName(nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.RemoveData(nullptr), B_BAD_VALUE);
    ASSERT_EQ(message.RemoveName("s"), B_OK);
    EXPECT_TRUE(message.IsEmpty());
}

// The getters have no status to return, so a missing field and one of another type both give the
// caller's fallback.
TEST(MessageFields, GettersFallBackOnMissingOrMistypedFields) {
    BMessage message;
    ASSERT_EQ(message.AddString("number", "12"), B_OK);
    ASSERT_EQ(message.AddInt64("big", 1LL << 40), B_OK);
    // The text "12" is not converted to a number: the field is a string, so the result is the
    // fallback 7.
    EXPECT_EQ(message.GetInt32("number", 7), 7);
    EXPECT_EQ(message.GetInt64("big", 0), 1LL << 40);
    EXPECT_EQ(message.GetInt64("none", -3), -3);
    EXPECT_STREQ(message.GetString("number", "none"), "12");
    EXPECT_STREQ(message.GetString("big", "none"), "none");
    EXPECT_EQ(message.GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(message.GetDouble("none", 2.5), 2.5);
    EXPECT_TRUE(message.GetBool("none", true));
}

// The copy is changed after it is made and the original is read again, so storage shared between
// the two would show. The what code and the specifiers have to come along as well.
TEST(MessageFields, CopiesAreIndependent) {
    BMessage original(FourCC('O', 'R', 'I', 'G'));
    ASSERT_EQ(original.AddString("s", "one"), B_OK);
    ASSERT_EQ(original.AddSpecifier("Spam"), B_OK);
    BMessage copy(original);
    ASSERT_EQ(copy.ReplaceString("s", "two"), B_OK);
    ASSERT_EQ(copy.AddInt32("n", 1), B_OK);
    EXPECT_STREQ(original.GetString("s", ""), "one");
    EXPECT_FALSE(original.HasInt32("n"));
    EXPECT_EQ(copy.what, uint32(FourCC('O', 'R', 'I', 'G')));
    EXPECT_TRUE(copy.HasSpecifiers());

    BMessage assigned;
    // The assignment takes the copy as it is now, with "two" and the added number, not as it was
    // when constructed.
    assigned = copy;
    EXPECT_STREQ(assigned.GetString("s", ""), "two");
    EXPECT_EQ(assigned.GetInt32("n", 0), 1);
}

TEST(MessageFields, MakeEmptyKeepsTheWhatCode) {
    BMessage message(FourCC('K', 'E', 'E', 'P'));
    ASSERT_EQ(message.AddString("s", "x"), B_OK);
    ASSERT_EQ(message.AddSpecifier("Flush"), B_OK);
    message.MakeEmpty();
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_FALSE(message.HasSpecifiers());
    EXPECT_EQ(message.what, uint32(FourCC('K', 'E', 'E', 'P')));
    int32 index = 0;
    // With its specifiers gone the message has no current one, which is reported as a syntax error
    // of the script.
    EXPECT_EQ(message.GetCurrentSpecifier(&index), B_BAD_SCRIPT_SYNTAX);
}

TEST(MessageFields, FindMessageIntoItself) {
    BMessage inner(FourCC('I', 'N', 'N', 'R'));
    ASSERT_EQ(inner.AddInt32("depth", 1), B_OK);
    BMessage outer(FourCC('O', 'U', 'T', 'R'));
    ASSERT_EQ(outer.AddMessage("inner", &inner), B_OK);
    // The source lies inside the object that is being overwritten. The nested message must be read
    // out before the old fields of outer are dropped, or the data would vanish halfway.
    ASSERT_EQ(outer.FindMessage("inner", &outer), B_OK);
    EXPECT_EQ(outer.what, uint32(FourCC('I', 'N', 'N', 'R')));
    EXPECT_EQ(outer.GetInt32("depth", 0), 1);
    // The result replaces the old contents and is not merged with them, so the field it came from
    // is gone.
    EXPECT_FALSE(outer.HasMessage("inner"));
}

// The whole text is compared, which pins the order of fields, the indentation and the rule that an
// index is printed only for a field with several items, as for "n".
TEST(MessagePrinting, DumpShowsEveryFieldAndNestedMessages) {
    // A code of 1 has no printable characters, so the dump shows it as 0x00000001, whereas 'PGET'
    // is shown as text.
    BMessage inner(1);
    ASSERT_EQ(inner.AddString("property", "DatabaseFile"), B_OK);
    BMessage message(FourCC('P', 'G', 'E', 'T'));
    // The quotes and the line break have to be escaped in the dump, so that each value stays on a
    // single line.
    ASSERT_EQ(message.AddString("data", "a \"quoted\"\nline"), B_OK);
    ASSERT_EQ(message.AddInt32("n", 1), B_OK);
    ASSERT_EQ(message.AddInt32("n", -2), B_OK);
    ASSERT_EQ(message.AddBool("flag", true), B_OK);
    ASSERT_EQ(message.AddFloat("ratio", 0.5f), B_OK);
    ASSERT_EQ(message.AddPoint("where", BPoint(3, 4)), B_OK);
    // The last byte is negative where char is signed. It still has to print as two digits, ff,
    // without the sign being extended.
    const char raw[3] = {0x01, 0x7f, char(0xff)};
    ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw)), B_OK);
    ASSERT_EQ(message.AddMessage("specifiers", &inner), B_OK);

    testing::internal::CaptureStdout();
    message.PrintToStream();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "BMessage('PGET') {\n"
                       "    \"data\" (CSTR): \"a \\\"quoted\\\"\\nline\"\n"
                       "    \"n\" (LONG)[0]: 1\n"
                       "    \"n\" (LONG)[1]: -2\n"
                       "    \"flag\" (BOOL): true\n"
                       "    \"ratio\" (FLOT): 0.5\n"
                       "    \"where\" (BPNT): (3, 4)\n"
                       "    \"raw\" (RAWT): 3 bytes: 01 7f ff\n"
                       "    \"specifiers\" (MSGG): BMessage(0x00000001) {\n"
                       "        \"property\" (CSTR): \"DatabaseFile\"\n"
                       "    }\n"
                       "}\n");
}

TEST(MessagePrinting, DeepOrCorruptNestingIsNotExpanded) {
    BMessage message(FourCC('D', 'E', 'E', 'P'));
    // Each pass wraps the result of the one before, so the innermost message ends up below 40
    // others.
    for (int i = 0; i < 40; i++) {
        BMessage outer(FourCC('D', 'E', 'E', 'P'));
        ASSERT_EQ(outer.AddMessage("m", &message), B_OK);
        message = outer;
    }
    // The add accepts four bytes that are no message, so the dump is where they have to be coped
    // with. The field sits at the outermost level, where the depth limit cannot hide it.
    ASSERT_EQ(message.AddData("bad", B_MESSAGE_TYPE, "junk", 4, false), B_OK);

    testing::internal::CaptureStdout();
    message.PrintToStream();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching for the note, not comparing the whole text, leaves open at which depth the dump
    // stops.
    EXPECT_NE(printed.find("(nested too deeply)"), std::string::npos);
    EXPECT_NE(printed.find("\"bad\" (MSGG): (unreadable message, 4 bytes)"), std::string::npos);
}

} // namespace
