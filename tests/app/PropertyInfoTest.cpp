// Property tables: matching a scripting message to a row, counting, printing,
// the flattened form with its exact round trip, and flattened bytes that are
// malformed.
#include <AppDefs.h>
#include <Message.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32 kLongType = FourCC('L', 'O', 'N', 'G');
constexpr uint32 kStringType = FourCC('C', 'S', 'T', 'R');

// extra_data is the row number plus 10, so a match can be tied to its row. The "Full" row uses all
// ten command slots, which leaves no zero to end its list. The last, empty row has no name and so
// ends the table.
property_info gMatchTable[] = {
    {"Name", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER}, "get", 10, {}, {}, {}},
    {"Name", {B_SET_PROPERTY}, {B_DIRECT_SPECIFIER, B_NAME_SPECIFIER}, "set", 11, {}, {}, {}},
    {"Window", {}, {B_INDEX_SPECIFIER}, nullptr, 12, {}, {}, {}},
    {"Anything", {B_GET_PROPERTY, B_SET_PROPERTY}, {}, nullptr, 13, {}, {}, {}},
    {"Full", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, nullptr, 14, {}, {}, {}},
    {},
};

// The rows of info, read back through its public view, as comparable text.
std::string Describe(const BPropertyInfo& info) {
    std::string text;
    // A null string is written as "(null)", which keeps it apart from an empty one; appending a
    // null pointer to a std::string would be undefined.
    auto add = [&](const char* string) { text += string != nullptr ? string : "(null)"; };
    for (int32 i = 0; i < info.CountProperties(); i++) {
        const property_info& row = info.Properties()[i];
        add(row.name);
        // The arrays are walked over their whole length, unused slots included, so a stray value
        // behind the end of a list shows up as a difference too.
        for (uint32 command : row.commands)
            text += " " + std::to_string(command);
        for (uint32 form : row.specifiers)
            text += " " + std::to_string(form);
        text += " ";
        add(row.usage);
        text += " " + std::to_string(row.extra_data);
        for (uint32 type : row.types)
            text += " " + std::to_string(type);
        for (const compound_type& compound : row.ctypes) {
            for (const compound_type::field_pair& pair : compound.pairs) {
                text += " ";
                add(pair.name);
                text += " " + std::to_string(pair.type);
            }
        }
        for (uint32 word : row._reserved)
            text += " " + std::to_string(word);
        text += "\n";
    }
    for (int32 i = 0; i < info.CountValues(); i++) {
        const value_info& row = info.Values()[i];
        add(row.name);
        text += " " + std::to_string(row.value) + " " + std::to_string(row.kind) + " ";
        add(row.usage);
        text += " " + std::to_string(row.extra_data) + "\n";
    }
    return text;
}

// Asks for the size first, then flattens into a buffer of exactly that size. Failure of either
// step comes back as an empty string, so callers that need bytes must check for that.
std::string Flattened(const BPropertyInfo& info) {
    const ssize_t size = info.FlattenedSize();
    if (size < 0)
        return {};
    std::string bytes(size_t(size), '\0');
    if (info.Flatten(bytes.data(), size) != B_OK)
        return {};
    return bytes;
}

// A table shaped like the server's: 30 rows of one command and the direct
// specifier each, with usage texts and row numbers, then rows that use the
// other parts of a row, and a value table.
class ServerLikeTable {
public:
    ServerLikeTable() {
        static const char* const names[] = {"DatabaseFile", "Spam",     "Genuine",
                                            "PurgeAge",     "Evaluate", "EvaluateString"};
        static const uint32 commands[] = {B_GET_PROPERTY,    B_SET_PROPERTY,    B_COUNT_PROPERTIES,
                                          B_CREATE_PROPERTY, B_DELETE_PROPERTY, B_EXECUTE_PROPERTY};
        // The name changes with each row and the command after six rows, so no pair repeats: row
        // 13 gets names[1], "Spam", and commands[2], B_COUNT_PROPERTIES.
        for (int row = 0; row < 30; row++) {
            m_Usages.push_back("Usage of row " + std::to_string(row) +
                               ", with \"quotes\" and a tab\tinside.");
            property_info info{};
            info.name = names[row % 6];
            info.commands[0] = commands[row / 6 % 6];
            info.specifiers[0] = B_DIRECT_SPECIFIER;
            info.extra_data = uint32(row);
            m_Properties.push_back(info);
        }
        // The usage pointers are taken in a second loop, once m_Usages has stopped growing. A
        // push_back that reallocates moves the strings, and a c_str() taken before that may no
        // longer be valid.
        for (int row = 0; row < 30; row++)
            m_Properties[size_t(row)].usage = m_Usages[size_t(row)].c_str();

        // This row has an empty name, not a null one, so it counts as a row. Its types are filled
        // to the last slot, and its extra_data has the same bits as the length word that marks a
        // null string in the flattened form.
        property_info typed{};
        typed.name = "";
        typed.specifiers[0] = B_INDEX_SPECIFIER;
        typed.specifiers[1] = B_NAME_SPECIFIER;
        typed.usage = "";
        typed.extra_data = 0xffffffff;
        for (uint32 i = 0; i < 10; i++)
            typed.types[i] = kLongType + i;
        // Fills all 15 pairs with different types, kStringType + 0 up to + 14, so a pair that is
        // lost or lands in the wrong place changes the text from Describe.
        for (int c = 0; c < 3; c++) {
            for (int p = 0; p < 5; p++)
                typed.ctypes[c].pairs[p] = {"field", kStringType + uint32(c * 5 + p)};
        }
        m_Properties.push_back(typed);
        // The opposite case: one command, one pair in the first compound type, and a null usage.
        property_info partial{};
        partial.name = "Partial";
        partial.commands[0] = B_GET_PROPERTY;
        partial.ctypes[0].pairs[0] = {"only", kLongType};
        m_Properties.push_back(partial);
        // The nameless row must come last. Properties() hands out a bare pointer without a count,
        // so this row is what ends the table; the value table ends the same way.
        m_Properties.push_back(property_info{});

        m_Values.push_back({"Go", B_EXECUTE_PROPERTY, B_COMMAND_KIND, "Starts it.", 3, {}});
        m_Values.push_back({"Long", kLongType, B_TYPE_CODE_KIND, nullptr, 0, {}});
        m_Values.push_back(value_info{});
    }

    // The pointers lead straight into the vectors, so this object must outlive a BPropertyInfo
    // that is built on them.
    property_info* Properties() { return m_Properties.data(); }
    value_info* Values() { return m_Values.data(); }

private:
    // The rows in m_Properties point into these strings, so they must not change once the
    // constructor is done.
    std::vector<std::string> m_Usages;
    std::vector<property_info> m_Properties;
    std::vector<value_info> m_Values;
};

// Pieces of the flattened form, put together by hand as its format says.
std::string Word(uint32 value) {
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 becomes the bytes 04
    // 03 02 01.
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}
// A length word and then the characters, with no NUL at the end: "Name" takes 4 + 4 = 8 bytes.
std::string Text(std::string_view text) {
    return Word(uint32(text.size())) + std::string(text);
}
// Stands where a length would, with all bits set. An empty string is Word(0) instead, so null and
// empty stay distinct.
std::string Null() {
    return Word(0xffffffff);
}
// Always 16 bytes: four of magic and three words. The malformed cases rely on this when they cut
// the header off with substr(16).
std::string Header(uint32 properties, uint32 values, uint32 version = 1) {
    return "CWPI" + Word(version) + Word(properties) + Word(values);
}
// The count goes in front, so the zero that ends a shorter list in memory is not written.
std::string List(const std::vector<uint32>& list) {
    std::string bytes = Word(uint32(list.size()));
    for (uint32 value : list)
        bytes += Word(value);
    return bytes;
}
// A row with the given compound types (their count and pairs, flattened).
std::string Row(const std::string& name, const std::string& lists,
                const std::string& compound = Word(0)) {
    // The name arrives already flattened, so a case can pass Null() or a broken one. lists must
    // hold both the commands and the specifiers, in that order; the usage, extra_data 7 and a list
    // of one type follow.
    return name + lists + Text("usage") + Word(7) + List({kStringType}) + compound;
}
std::string Value(uint32 kind) {
    return Text("Go") + Word(B_EXECUTE_PROPERTY) + Word(kind) + Null() + Word(3);
}
const std::string kLists = List({B_GET_PROPERTY}) + List({B_DIRECT_SPECIFIER});
// One compound type with one pair: the number of compound types, the number of pairs, then the
// pair's name and type.
const std::string kCompound = Word(1) + Word(1) + Text("field") + Word(kLongType);
// Built from the two constants above, so it must stay below them: constants in one file are
// initialized from top to bottom.
const std::string kValid = Header(1, 1) + Row(Text("Name"), kLists, kCompound) + Value(0);

} // namespace

TEST(PropertyInfoTest, FindMatchTakesTheFirstRowOfThePropertyThatAcceptsCommandAndForm) {
    const BPropertyInfo info(gMatchTable);
    struct Case {
        uint32 what;
        int32 form;
        const char* property;
        int32 row;
    };
    // The cases show that names match whole but without regard to case, and that an empty command
    // or specifier list accepts anything. The "Window" row takes an unknown command but still
    // insists on the index form. For "Full", command 10 sits in the last slot and is found, while
    // 11 is not.
    const Case cases[] = {
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "Name", 0},
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "nAME", 0},
        {B_SET_PROPERTY, B_DIRECT_SPECIFIER, "NAME", 1},
        {B_SET_PROPERTY, B_NAME_SPECIFIER, "name", 1},
        {B_GET_PROPERTY, B_INDEX_SPECIFIER, "Name", -1},
        {B_DELETE_PROPERTY, B_DIRECT_SPECIFIER, "Name", -1},
        {FourCC('A', 'B', 'C', 'D'), B_INDEX_SPECIFIER, "window", 2},
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "Window", -1},
        {B_SET_PROPERTY, B_REVERSE_INDEX_SPECIFIER, "Anything", 3},
        {B_COUNT_PROPERTIES, B_DIRECT_SPECIFIER, "Anything", -1},
        {10, B_DIRECT_SPECIFIER, "Full", 4},
        {11, B_DIRECT_SPECIFIER, "Full", -1},
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "Nam", -1},
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "Names", -1},
        {B_GET_PROPERTY, B_DIRECT_SPECIFIER, "", -1},
    };
    for (const Case& c : cases) {
        BMessage message(c.what);
        uint32 extra = 0;
        EXPECT_EQ(info.FindMatch(&message, 0, nullptr, c.form, c.property, &extra), c.row)
            << c.property << " " << c.what << " " << c.form;
        // Without a match there is no row to compare with, and -1 would index in front of the
        // table.
        if (c.row >= 0) {
            EXPECT_EQ(extra, gMatchTable[c.row].extra_data);
        }
    }

    BMessage get(B_GET_PROPERTY);
    // Leaves out the last argument, so the row's extra_data is optional. The next two calls differ
    // from this one by a single null argument, which alone turns the match into -1.
    EXPECT_EQ(info.FindMatch(&get, 0, nullptr, B_DIRECT_SPECIFIER, "Name"), 0);
    EXPECT_EQ(info.FindMatch(nullptr, 0, nullptr, B_DIRECT_SPECIFIER, "Name"), -1);
    EXPECT_EQ(info.FindMatch(&get, 0, nullptr, B_DIRECT_SPECIFIER, nullptr), -1);
    EXPECT_EQ(BPropertyInfo().FindMatch(&get, 0, nullptr, B_DIRECT_SPECIFIER, "Name"), -1);
}

TEST(PropertyInfoTest, CountsRowsUpToTheNamelessOneAndPrintsThem) {
    ServerLikeTable table;
    const BPropertyInfo info(table.Properties(), table.Values());
    // 30 generated rows plus the typed and the partial one. The typed row counts although its name
    // is empty, since only a null name ends the table.
    EXPECT_EQ(info.CountProperties(), 32);
    EXPECT_EQ(info.CountValues(), 2);
    // The object reads the caller's table in place rather than a copy, so the table has to live as
    // long as the object.
    EXPECT_EQ(info.Properties(), table.Properties());
    EXPECT_EQ(BPropertyInfo().CountProperties(), 0);
    EXPECT_EQ(BPropertyInfo().CountValues(), 0);
    EXPECT_EQ(info.TypeCode(), B_PROPERTY_INFO_TYPE);
    EXPECT_TRUE(info.AllowsTypeCode(B_PROPERTY_INFO_TYPE));
    EXPECT_FALSE(info.AllowsTypeCode(B_MESSAGE_TYPE));
    EXPECT_FALSE(info.IsFixedSize());

    // Output is collected from here until GetCapturedStdout, so nothing else should print in
    // between.
    testing::internal::CaptureStdout();
    info.PrintToStream();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Row 0 of the table: the command is printed as its four characters and the specifier as a
    // number.
    EXPECT_NE(printed.find("property \"DatabaseFile\": commands 'PGET'; specifiers 1;"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Usage of row 29"), std::string::npos);
    EXPECT_NE(printed.find("compound (\"only\" 'LONG');"), std::string::npos);
    EXPECT_NE(printed.find("value \"Go\": 'PEXE' command; extra_data 3"), std::string::npos);
}

TEST(PropertyInfoTest, FlatteningAndUnflatteningGiveBackEveryFieldAndTheSameBytes) {
    ServerLikeTable table;
    const BPropertyInfo original(table.Properties(), table.Values());
    const std::string bytes = Flattened(original);
    // Flattened reports failure as an empty string, so there would be nothing to read back below.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(original.FlattenedSize(), ssize_t(bytes.size()));

    BPropertyInfo copy;
    ASSERT_EQ(copy.Unflatten(B_PROPERTY_INFO_TYPE, bytes.data(), ssize_t(bytes.size())), B_OK);
    EXPECT_NE(copy.Properties(), original.Properties()) << "an unflattened object has its own";
    EXPECT_EQ(Describe(copy), Describe(original));
    // Flattening the copy must give the same bytes again, which also covers anything Describe
    // might leave out.
    EXPECT_EQ(Flattened(copy), bytes);

    // A second Unflatten replaces the first one's tables.
    const BPropertyInfo small(gMatchTable);
    const std::string smallBytes = Flattened(small);
    ASSERT_EQ(copy.Unflatten(B_PROPERTY_INFO_TYPE, smallBytes.data(), ssize_t(smallBytes.size())),
              B_OK);
    EXPECT_EQ(Describe(copy), Describe(small));
    // The small table has no values, so the two from the first Unflatten must be gone.
    EXPECT_EQ(copy.CountValues(), 0);

    // The empty object flattens too.
    BPropertyInfo empty;
    // Zero bytes are refused as B_BAD_DATA, so the B_OK below also shows that an object without
    // rows flattens to something.
    const std::string emptyBytes = Flattened(BPropertyInfo());
    ASSERT_EQ(empty.Unflatten(B_PROPERTY_INFO_TYPE, emptyBytes.data(), ssize_t(emptyBytes.size())),
              B_OK);
    EXPECT_EQ(empty.CountProperties(), 0);
    EXPECT_EQ(empty.CountValues(), 0);
}

TEST(PropertyInfoTest, FlattenRefusesAMissingOrShortBuffer) {
    const BPropertyInfo info(gMatchTable);
    const std::string bytes = Flattened(info);
    // One byte less than needed, the smallest shortage there is.
    std::string buffer(bytes.size() - 1, '\0');
    EXPECT_EQ(info.Flatten(buffer.data(), ssize_t(buffer.size())), B_BAD_VALUE);
    EXPECT_EQ(info.Flatten(nullptr, ssize_t(bytes.size())), B_BAD_VALUE);
    // The size is signed. Turned into an unsigned number, -1 would look like a huge buffer and
    // pass a check for enough room.
    EXPECT_EQ(info.Flatten(buffer.data(), -1), B_BAD_VALUE);
}

TEST(PropertyInfoTest, TheFlattenedFormIsTheDocumentedOne) {
    BPropertyInfo info;
    // kValid is put together by hand, not by Flatten. A mistake made alike in writing and reading
    // would survive a round trip but not this test.
    ASSERT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, kValid.data(), ssize_t(kValid.size())), B_OK);
    ASSERT_EQ(info.CountProperties(), 1);
    EXPECT_STREQ(info.Properties()[0].name, "Name");
    EXPECT_STREQ(info.Properties()[0].ctypes[0].pairs[0].name, "field");
    ASSERT_EQ(info.CountValues(), 1);
    // The null marker comes back as a null pointer, not as an empty string.
    EXPECT_EQ(info.Values()[0].usage, nullptr);
    EXPECT_EQ(Flattened(info), kValid);
}

TEST(PropertyInfoTest, MalformedFlattenedBytesAreRefusedAndTheObjectKeepsItsTables) {
    const std::string row = Row(Text("Name"), kLists);
    // Most cases spoil one spot of otherwise well-formed bytes. The limits are passed by one:
    // eleven commands for ten slots, four compound types for three, six pairs for five. "Na\0me"
    // needs its length of 5 spelled out, or the string would end at the NUL. substr(6) drops the
    // flattened "Go", 4 + 2 bytes, so that Null() can take its place.
    const std::pair<const char*, std::string> cases[] = {
        {"another magic", "CWPX" + kValid.substr(4)},
        {"another version", Header(1, 1, 2) + kValid.substr(16)},
        {"more rows than the bytes can hold", Header(0xffffffff, 0) + row},
        {"more values than the bytes can hold", Header(0, 0x7fffffff) + Value(0)},
        {"a row missing", Header(2, 1) + row + Value(0)},
        {"a name past the end", Header(1, 0) + Word(1000) + "Name"},
        {"a null name", Header(1, 0) + Row(Null(), kLists)},
        {"a NUL inside a name", Header(1, 0) + Row(Text(std::string("Na\0me", 5)), kLists)},
        {"eleven commands",
         Header(1, 0) + Row(Text("Name"), List(std::vector<uint32>(11, 1)) + List({}))},
        {"a zero inside a list", Header(1, 0) + Row(Text("Name"), List({1, 0, 2}) + List({}))},
        {"four compound types", Header(1, 0) + Row(Text("Name"), kLists, Word(4))},
        {"a compound type without pairs",
         Header(1, 0) + Row(Text("Name"), kLists, Word(1) + Word(0))},
        {"six pairs", Header(1, 0) + Row(Text("Name"), kLists, Word(1) + Word(6))},
        {"a null pair name",
         Header(1, 0) + Row(Text("Name"), kLists, Word(1) + Word(1) + Null() + Word(kLongType))},
        {"a value of no known kind", Header(1, 1) + row + Value(2)},
        {"a null value name", Header(0, 1) + Null() + Value(0).substr(6)},
        {"a byte after the last row", kValid + "x"},
        {"nothing", ""},
    };
    // Starts with a table of its own, so the pointer checks below can tell whether a refused
    // Unflatten has touched it.
    BPropertyInfo info(gMatchTable);
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, bytes.data(), ssize_t(bytes.size())),
                  B_BAD_DATA)
            << name;
        EXPECT_EQ(info.Properties(), gMatchTable) << name;
    }
    // Cuts the valid bytes at each possible length, from none to all but the last, so an end in
    // the middle of any word, string or list must be noticed.
    for (size_t size = 0; size < kValid.size(); size++)
        EXPECT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, kValid.data(), ssize_t(size)), B_BAD_DATA)
            << size;
    // Good bytes under a wrong type code get B_BAD_TYPE. A null pointer or negative size is
    // B_BAD_VALUE, apart from the B_BAD_DATA for bad contents.
    EXPECT_EQ(info.Unflatten(B_MESSAGE_TYPE, kValid.data(), ssize_t(kValid.size())), B_BAD_TYPE);
    EXPECT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, nullptr, 16), B_BAD_VALUE);
    EXPECT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, kValid.data(), -1), B_BAD_VALUE);
    EXPECT_EQ(info.Properties(), gMatchTable);
}

TEST(PropertyInfoTest, TablesHandedOverAreFreedWithTheObject) {
    // The allocation must fit the way the object frees it: new[] for the tables, strdup for each
    // string. The parentheses zero both elements, so the second one ends the table.
    auto* properties = new property_info[2]();
    properties[0].name = strdup("Owned");
    properties[0].usage = strdup("Freed with the object.");
    properties[0].ctypes[0].pairs[0] = {strdup("pair"), kLongType};
    auto* values = new value_info[2]();
    values[0].name = strdup("Value");
    // The last argument hands the tables and their strings to the object, so the test must not
    // free them itself.
    const BPropertyInfo info(properties, values, true);
    EXPECT_EQ(info.CountProperties(), 1);
    EXPECT_EQ(info.CountValues(), 1);
    // The sanitizer build reports a leak or a mismatched free here.
}
