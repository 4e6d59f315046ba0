// BPropertyInfo and its flattened form, version 1. Integers are little-endian
// uint32.
//
//   header, 16 bytes
//      0  magic            the 4 bytes "CWPI"
//      4  version          1
//      8  property count
//     12  value count
//   then each property row, in table order:
//         name             string
//         commands         list
//         specifiers       list
//         usage            string or null
//         extra_data       uint32
//         types            list
//         compound types   count, 0 to 3; each: pair count, 1 to 5; each
//                          pair: name string, type uint32
//   then each value row, in table order:
//         name             string
//         value            uint32
//         kind             uint32, 0 (command) or 1 (type code)
//         usage            string or null
//         extra_data       uint32
//
// A string is its length and that many bytes, none of them NUL; a null string
// is the length 0xffffffff alone. A list is a count, 0 to 10, and that many
// nonzero values: in a table a list ends at its first 0, the compound types at
// the first one without pairs, and a compound type's pairs at the first pair
// without a name. Reserved words are not stored and read as 0. The bytes end
// exactly after the last value row, so that flattening an unflattened object
// gives the same bytes again.
#include "PropertyInfo.h"

#include "Message.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kMagic[4] = {'C', 'W', 'P', 'I'};
constexpr uint32 kVersion = 1;
constexpr uint32 kNullString = 0xffffffff;
constexpr size_t kListCapacity = 10;
constexpr size_t kCompoundCapacity = 3;
constexpr size_t kPairCapacity = 5;
// The fewest bytes a row can take: each of its fields is at least one word.
constexpr size_t kMinPropertyBytes = 7 * 4;
constexpr size_t kMinValueBytes = 5 * 4;

// Appends the flattened form; fails only for a string too long to record.
class Encoder {
public:
    void Raw(const char* bytes, size_t count) { m_Bytes.append(bytes, count); }

    void Word(uint32 value) {
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        m_Bytes.append(bytes, sizeof(bytes));
    }

    void String(const char* text) {
        if (text == nullptr) {
            Word(kNullString);
            return;
        }
        const size_t length = strlen(text);
        if (length >= kNullString) {
            m_Failed = true;
            return;
        }
        Word(uint32(length));
        m_Bytes.append(text, length);
    }

    void List(const uint32* list) {
        size_t count = 0;
        while (count < kListCapacity && list[count] != 0)
            count++;
        Word(uint32(count));
        for (size_t i = 0; i < count; i++)
            Word(list[i]);
    }

    bool Failed() const { return m_Failed; }
    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
    bool m_Failed = false;
};

// Reads the flattened form; every read checks that its bytes are there.
class Decoder {
public:
    Decoder(const uint8* bytes, size_t size) : m_Next(bytes), m_Left(size) {}

    size_t Left() const { return m_Left; }

    bool Word(uint32* value) {
        if (m_Left < 4)
            return false;
        *value = uint32(m_Next[0]) | uint32(m_Next[1]) << 8 | uint32(m_Next[2]) << 16 |
                 uint32(m_Next[3]) << 24;
        Skip(4);
        return true;
    }

    // A copy made with malloc, or null for the null string when nullable.
    bool String(char** text, bool nullable) {
        uint32 length = 0;
        if (!Word(&length))
            return false;
        if (length == kNullString)
            return nullable;
        if (length > m_Left || memchr(m_Next, 0, length) != nullptr)
            return false;
        *text = static_cast<char*>(malloc(size_t(length) + 1));
        if (*text == nullptr)
            return false;
        memcpy(*text, m_Next, length);
        (*text)[length] = '\0';
        Skip(length);
        return true;
    }

    bool List(uint32* list) {
        uint32 count = 0;
        if (!Word(&count) || count > kListCapacity)
            return false;
        for (uint32 i = 0; i < count; i++) {
            if (!Word(&list[i]) || list[i] == 0)
                return false;
        }
        return true;
    }

    bool Magic() {
        if (m_Left < sizeof(kMagic) || memcmp(m_Next, kMagic, sizeof(kMagic)) != 0)
            return false;
        Skip(sizeof(kMagic));
        return true;
    }

private:
    void Skip(size_t count) {
        m_Next += count;
        m_Left -= count;
    }

    const uint8* m_Next;
    size_t m_Left;
};

template <typename Row> int32 CountRows(const Row* rows) {
    int32 count = 0;
    while (rows != nullptr && rows[count].name != nullptr)
        count++;
    return count;
}

// Frees tables whose arrays come from new[] and whose strings from malloc.
void FreeOwnedTables(property_info* properties, value_info* values) {
    for (property_info* row = properties; row != nullptr && row->name != nullptr; row++) {
        free(const_cast<char*>(row->name));
        free(const_cast<char*>(row->usage));
        for (compound_type& compound : row->ctypes) {
            for (compound_type::field_pair& pair : compound.pairs)
                free(const_cast<char*>(pair.name));
        }
    }
    for (value_info* row = values; row != nullptr && row->name != nullptr; row++) {
        free(const_cast<char*>(row->name));
        free(const_cast<char*>(row->usage));
    }
    delete[] properties;
    delete[] values;
}

// Tables being unflattened, freed unless they are handed over.
struct OwnedTables {
    property_info* properties = nullptr;
    value_info* values = nullptr;

    OwnedTables() = default;
    OwnedTables(const OwnedTables&) = delete;
    OwnedTables& operator=(const OwnedTables&) = delete;
    ~OwnedTables() { FreeOwnedTables(properties, values); }
};

void EncodeCompoundTypes(Encoder& encoder, const compound_type* ctypes) {
    size_t count = 0;
    while (count < kCompoundCapacity && ctypes[count].pairs[0].name != nullptr)
        count++;
    encoder.Word(uint32(count));
    for (size_t i = 0; i < count; i++) {
        size_t pairs = 0;
        while (pairs < kPairCapacity && ctypes[i].pairs[pairs].name != nullptr)
            pairs++;
        encoder.Word(uint32(pairs));
        for (size_t j = 0; j < pairs; j++) {
            encoder.String(ctypes[i].pairs[j].name);
            encoder.Word(ctypes[i].pairs[j].type);
        }
    }
}

bool DecodeCompoundTypes(Decoder& decoder, compound_type* ctypes) {
    uint32 count = 0;
    if (!decoder.Word(&count) || count > kCompoundCapacity)
        return false;
    for (uint32 i = 0; i < count; i++) {
        uint32 pairs = 0;
        if (!decoder.Word(&pairs) || pairs == 0 || pairs > kPairCapacity)
            return false;
        for (uint32 j = 0; j < pairs; j++) {
            compound_type::field_pair& pair = ctypes[i].pairs[j];
            char* name = nullptr;
            if (!decoder.String(&name, false))
                return false;
            pair.name = name;
            if (!decoder.Word(&pair.type))
                return false;
        }
    }
    return true;
}

void EncodeProperty(Encoder& encoder, const property_info& row) {
    encoder.String(row.name);
    encoder.List(row.commands);
    encoder.List(row.specifiers);
    encoder.String(row.usage);
    encoder.Word(row.extra_data);
    encoder.List(row.types);
    EncodeCompoundTypes(encoder, row.ctypes);
}

// Fills a zeroed row; what it has taken is freed with the table either way.
bool DecodeProperty(Decoder& decoder, property_info& row) {
    char* name = nullptr;
    if (!decoder.String(&name, false))
        return false;
    row.name = name;
    if (!decoder.List(row.commands) || !decoder.List(row.specifiers))
        return false;
    char* usage = nullptr;
    if (!decoder.String(&usage, true))
        return false;
    row.usage = usage;
    return decoder.Word(&row.extra_data) && decoder.List(row.types) &&
           DecodeCompoundTypes(decoder, row.ctypes);
}

void EncodeValue(Encoder& encoder, const value_info& row) {
    encoder.String(row.name);
    encoder.Word(row.value);
    encoder.Word(uint32(row.kind));
    encoder.String(row.usage);
    encoder.Word(row.extra_data);
}

bool DecodeValue(Decoder& decoder, value_info& row) {
    char* name = nullptr;
    if (!decoder.String(&name, false))
        return false;
    row.name = name;
    uint32 kind = 0;
    if (!decoder.Word(&row.value) || !decoder.Word(&kind))
        return false;
    if (kind != B_COMMAND_KIND && kind != B_TYPE_CODE_KIND)
        return false;
    row.kind = value_kind(kind);
    char* usage = nullptr;
    if (!decoder.String(&usage, true))
        return false;
    row.usage = usage;
    return decoder.Word(&row.extra_data);
}

// The flattened form of two tables, each ending at its first row without a
// name (either may be null).
status_t EncodeTables(const property_info* properties, const value_info* values,
                      std::string* bytes) {
    try {
        Encoder encoder;
        encoder.Raw(kMagic, sizeof(kMagic));
        encoder.Word(kVersion);
        encoder.Word(uint32(CountRows(properties)));
        encoder.Word(uint32(CountRows(values)));
        for (const property_info* row = properties; row != nullptr && row->name != nullptr; row++)
            EncodeProperty(encoder, *row);
        for (const value_info* row = values; row != nullptr && row->name != nullptr; row++)
            EncodeValue(encoder, *row);
        if (encoder.Failed())
            return B_BAD_VALUE;
        *bytes = encoder.Bytes();
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

// The header's counts, refused when the rows could not fit in what is left,
// so that no count allocates more than the bytes can fill.
bool DecodeHeader(Decoder& decoder, uint32* propertyCount, uint32* valueCount) {
    uint32 version = 0;
    if (!decoder.Magic() || !decoder.Word(&version) || version != kVersion)
        return false;
    if (!decoder.Word(propertyCount) || !decoder.Word(valueCount))
        return false;
    const uint64 least =
        uint64(*propertyCount) * kMinPropertyBytes + uint64(*valueCount) * kMinValueBytes;
    return least <= decoder.Left();
}

status_t DecodeTables(Decoder& decoder, OwnedTables& tables) {
    uint32 propertyCount = 0;
    uint32 valueCount = 0;
    if (!DecodeHeader(decoder, &propertyCount, &valueCount))
        return B_BAD_DATA;
    if (propertyCount > 0) {
        tables.properties = new (std::nothrow) property_info[size_t(propertyCount) + 1]();
        if (tables.properties == nullptr)
            return B_NO_MEMORY;
    }
    if (valueCount > 0) {
        tables.values = new (std::nothrow) value_info[size_t(valueCount) + 1]();
        if (tables.values == nullptr)
            return B_NO_MEMORY;
    }
    for (uint32 i = 0; i < propertyCount; i++) {
        if (!DecodeProperty(decoder, tables.properties[i]))
            return B_BAD_DATA;
    }
    for (uint32 i = 0; i < valueCount; i++) {
        if (!DecodeValue(decoder, tables.values[i]))
            return B_BAD_DATA;
    }
    return decoder.Left() == 0 ? B_OK : B_BAD_DATA;
}

// A list holds a value when it has it before its first 0; an empty list
// holds every value.
bool ListAccepts(const uint32* list, uint32 value) {
    if (list[0] == 0)
        return true;
    for (size_t i = 0; i < kListCapacity && list[i] != 0; i++) {
        if (list[i] == value)
            return true;
    }
    return false;
}

void PrintCode(uint32 code) {
    const char chars[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    for (char c : chars) {
        if (c < 0x20 || c >= 0x7f) {
            printf("0x%08" PRIx32, code);
            return;
        }
    }
    printf("'%.4s'", chars);
}

void PrintList(const char* label, const uint32* list) {
    printf(" %s", label);
    if (list[0] == 0)
        printf(" any");
    for (size_t i = 0; i < kListCapacity && list[i] != 0; i++) {
        printf(" ");
        PrintCode(list[i]);
    }
    printf(";");
}

void PrintProperty(const property_info& row) {
    printf("property \"%s\":", row.name);
    PrintList("commands", row.commands);
    printf(" specifiers");
    if (row.specifiers[0] == 0)
        printf(" any");
    for (size_t i = 0; i < kListCapacity && row.specifiers[i] != 0; i++)
        printf(" %" PRIu32, row.specifiers[i]);
    printf(";");
    PrintList("types", row.types);
    for (size_t i = 0; i < kCompoundCapacity && row.ctypes[i].pairs[0].name != nullptr; i++) {
        printf(" compound (");
        for (size_t j = 0; j < kPairCapacity && row.ctypes[i].pairs[j].name != nullptr; j++) {
            printf("%s\"%s\" ", j > 0 ? ", " : "", row.ctypes[i].pairs[j].name);
            PrintCode(row.ctypes[i].pairs[j].type);
        }
        printf(");");
    }
    printf(" extra_data %" PRIu32 "\n", row.extra_data);
    if (row.usage != nullptr)
        printf("    %s\n", row.usage);
}

void PrintValue(const value_info& row) {
    printf("value \"%s\": ", row.name);
    PrintCode(row.value);
    printf(" %s; extra_data %" PRIu32 "\n", row.kind == B_COMMAND_KIND ? "command" : "type code",
           row.extra_data);
    if (row.usage != nullptr)
        printf("    %s\n", row.usage);
}

} // namespace

BPropertyInfo::BPropertyInfo(property_info* properties, value_info* values, bool freeOnDelete)
    : m_Properties(properties), m_Values(values), m_FreeOnDelete(freeOnDelete) {}

BPropertyInfo::~BPropertyInfo() {
    FreeTables();
}

void BPropertyInfo::FreeTables() {
    if (m_FreeOnDelete)
        FreeOwnedTables(m_Properties, m_Values);
    m_Properties = nullptr;
    m_Values = nullptr;
    m_FreeOnDelete = false;
}

int32 BPropertyInfo::FindMatch(BMessage* message, int32, BMessage*, int32 form,
                               const char* property, void* data) const {
    if (message == nullptr || property == nullptr)
        return -1;
    for (int32 i = 0; m_Properties != nullptr && m_Properties[i].name != nullptr; i++) {
        const property_info& row = m_Properties[i];
        if (strcasecmp(row.name, property) != 0 || !ListAccepts(row.commands, message->what) ||
            !ListAccepts(row.specifiers, uint32(form)))
            continue;
        if (data != nullptr)
            memcpy(data, &row.extra_data, sizeof(row.extra_data));
        return i;
    }
    return -1;
}

int32 BPropertyInfo::CountProperties() const {
    return CountRows(m_Properties);
}

int32 BPropertyInfo::CountValues() const {
    return CountRows(m_Values);
}

type_code BPropertyInfo::TypeCode() const {
    return B_PROPERTY_INFO_TYPE;
}

bool BPropertyInfo::AllowsTypeCode(type_code code) const {
    return code == B_PROPERTY_INFO_TYPE;
}

ssize_t BPropertyInfo::FlattenedSize() const {
    std::string bytes;
    const status_t status = EncodeTables(m_Properties, m_Values, &bytes);
    return status == B_OK ? ssize_t(bytes.size()) : status;
}

status_t BPropertyInfo::Flatten(void* buffer, ssize_t size) const {
    if (buffer == nullptr || size < 0)
        return B_BAD_VALUE;
    std::string bytes;
    const status_t status = EncodeTables(m_Properties, m_Values, &bytes);
    if (status != B_OK)
        return status;
    if (size_t(size) < bytes.size())
        return B_BAD_VALUE;
    memcpy(buffer, bytes.data(), bytes.size());
    return B_OK;
}

// On failure the object keeps what it had.
status_t BPropertyInfo::Unflatten(type_code code, const void* buffer, ssize_t size) {
    if (!AllowsTypeCode(code))
        return B_BAD_TYPE;
    if (buffer == nullptr || size < 0)
        return B_BAD_VALUE;
    Decoder decoder(static_cast<const uint8*>(buffer), size_t(size));
    OwnedTables tables;
    const status_t status = DecodeTables(decoder, tables);
    if (status != B_OK)
        return status;
    FreeTables();
    m_Properties = tables.properties;
    m_Values = tables.values;
    m_FreeOnDelete = true;
    tables.properties = nullptr;
    tables.values = nullptr;
    return B_OK;
}

void BPropertyInfo::PrintToStream() const {
    for (const property_info* row = m_Properties; row != nullptr && row->name != nullptr; row++)
        PrintProperty(*row);
    for (const value_info* row = m_Values; row != nullptr && row->name != nullptr; row++)
        PrintValue(*row);
    fflush(stdout);
}

status_t add_supported_suite(BMessage* data, const char* suite, const BPropertyInfo& info) {
    if (data == nullptr || suite == nullptr)
        return B_BAD_VALUE;
    std::string bytes;
    status_t status = EncodeTables(info.Properties(), info.Values(), &bytes);
    if (status == B_OK)
        status = data->AddString("suites", suite);
    if (status == B_OK)
        status = data->AddData("messages", B_PROPERTY_INFO_TYPE, bytes.data(),
                               ssize_t(bytes.size()), false);
    return status;
}
