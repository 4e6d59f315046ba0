// Unflattens arbitrary bytes as a property-info object. What is refused
// leaves the object's tables as they were; what is accepted must flatten back
// to the very same bytes, and every row must read soundly and be found by
// its own name, command and specifier form.
#include <AppDefs.h>
#include <Message.h>
#include <PropertyInfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

property_info gBefore[] = {
    {"Before", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER}, nullptr, 0, {}, {}, {}},
    {},
};

void Check(bool condition) {
    if (!condition)
        abort();
}

std::string Flattened(const BPropertyInfo& info) {
    const ssize_t size = info.FlattenedSize();
    Check(size > 0);
    std::string bytes(size_t(size), '\0');
    Check(info.Flatten(bytes.data(), size) == B_OK);
    return bytes;
}

// Counts a list up to its first 0.
size_t ListLength(const uint32* list) {
    size_t length = 0;
    while (length < 10 && list[length] != 0)
        length++;
    return length;
}

void WalkProperties(const BPropertyInfo& info) {
    for (int32 i = 0; i < info.CountProperties(); i++) {
        const property_info& row = info.Properties()[i];
        Check(row.name != nullptr);
        Check(row.usage == nullptr || strlen(row.usage) < (size_t(1) << 30));
        for (const compound_type& compound : row.ctypes) {
            for (const compound_type::field_pair& pair : compound.pairs)
                Check(pair.name == nullptr || strlen(pair.name) < (size_t(1) << 30));
        }
        for (uint32 word : row._reserved)
            Check(word == 0);
        // The row itself, or an earlier one, takes its own command and form.
        BMessage message(ListLength(row.commands) > 0 ? row.commands[0] : B_GET_PROPERTY);
        const int32 form =
            ListLength(row.specifiers) > 0 ? int32(row.specifiers[0]) : B_DIRECT_SPECIFIER;
        uint32 extra = 0;
        const int32 match = info.FindMatch(&message, 0, nullptr, form, row.name, &extra);
        Check(match >= 0 && match <= i);
        Check(extra == info.Properties()[match].extra_data);
    }
}

void WalkValues(const BPropertyInfo& info) {
    for (int32 i = 0; i < info.CountValues(); i++) {
        const value_info& row = info.Values()[i];
        Check(row.name != nullptr);
        Check(row.kind == B_COMMAND_KIND || row.kind == B_TYPE_CODE_KIND);
        for (uint32 word : row._reserved)
            Check(word == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The dump is exercised too; its text is of no interest here.
    Check(freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BPropertyInfo info(gBefore);
    const status_t status = info.Unflatten(B_PROPERTY_INFO_TYPE, data, ssize_t(size));
    if (status != B_OK) {
        Check(status == B_BAD_DATA || status == B_NO_MEMORY);
        Check(info.Properties() == gBefore && info.Values() == nullptr);
        return 0;
    }
    const std::string bytes = Flattened(info);
    Check(bytes.size() == size && memcmp(bytes.data(), data, size) == 0);

    // The same tables, the caller's this time, flatten alike.
    BPropertyInfo view(const_cast<property_info*>(info.Properties()),
                       const_cast<value_info*>(info.Values()));
    Check(Flattened(view) == bytes);

    WalkProperties(info);
    WalkValues(info);
    info.PrintToStream();
    return 0;
}
