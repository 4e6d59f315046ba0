// The program's resources: a table defined as a program defines its own,
// looked up by type and name and by type and id.
#include <Application.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr type_code kCursorType = 0x43555253; // 'CURS'
constexpr type_code kIconType = 0x49434f4e;   // 'ICON'

const char kBusy[] = "busy bytes";
const char kOther[] = "another cursor";
const char kIcon[] = "icon bytes";

// The same name and id occur under two types, so a lookup must compare the type as well. The sizes
// include the final NUL, except in the last row, which has no name and offers just 4 bytes of
// kOther.
const BPrivate::resource_entry kEntries[] = {
    {kCursorType, 1, "Busy Cursor", kBusy, sizeof kBusy},
    {kCursorType, 2, "Other Cursor", kOther, sizeof kOther},
    {kIconType, 1, "Busy Cursor", kIcon, sizeof kIcon},
    {kCursorType, 3, nullptr, kOther, 4},
};
// Constructing the table is enough to make its entries visible through AppResources(); the tests
// never pass it on.
const BPrivate::ResourceTable s_Table(kEntries, std::size(kEntries));

TEST(ResourcesTest, FindsByTypeAndName) {
    BResources* resources = BApplication::AppResources();
    size_t size = 0;
    // Compares addresses, not contents: the lookup returns the entry's own data rather than a
    // copy.
    EXPECT_EQ(resources->LoadResource(kCursorType, "Busy Cursor", &size), kBusy);
    EXPECT_EQ(size, sizeof kBusy);
    EXPECT_EQ(resources->LoadResource(kIconType, "Busy Cursor", &size), kIcon);
    EXPECT_EQ(resources->LoadResource(kCursorType, "Other Cursor", nullptr), kOther);
    EXPECT_TRUE(resources->HasResource(kCursorType, "Other Cursor"));
}

TEST(ResourcesTest, FindsByTypeAndId) {
    BResources* resources = BApplication::AppResources();
    size_t size = 0;
    EXPECT_EQ(resources->LoadResource(kCursorType, int32(2), &size), kOther);
    EXPECT_EQ(size, sizeof kOther);
    EXPECT_EQ(resources->LoadResource(kIconType, int32(1), &size), kIcon);
    // Shares its data with id 2, so the size of 4 shows that it comes from the entry.
    EXPECT_EQ(resources->LoadResource(kCursorType, int32(3), &size), kOther);
    EXPECT_EQ(size, 4u);
}

TEST(ResourcesTest, MissingResourcesGiveNullAndSizeZero) {
    BResources* resources = BApplication::AppResources();
    // Starts at 99, so the zero below must have been written by the call.
    size_t size = 99;
    EXPECT_EQ(resources->LoadResource(kIconType, "Other Cursor", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // Resource names are compared with regard to case.
    EXPECT_EQ(resources->LoadResource(kCursorType, "busy cursor", &size), nullptr);
    EXPECT_EQ(resources->LoadResource(kCursorType, nullptr, &size), nullptr);
    EXPECT_EQ(resources->LoadResource(kIconType, int32(2), &size), nullptr);
    EXPECT_FALSE(resources->HasResource(kCursorType, "Missing"));
    EXPECT_FALSE(resources->HasResource(kCursorType, nullptr));
}

TEST(ResourcesTest, ALaterTableIsSearchedAfterTheFirstUntilItGoes) {
    const char shadowed[] = "shadowed";
    const char added[] = "added";
    const BPrivate::resource_entry more[] = {
        {kCursorType, 1, "Busy Cursor", shadowed, sizeof shadowed},
        {kCursorType, 7, "Added", added, sizeof added},
    };
    BResources* resources = BApplication::AppResources();
    {
        // The inner block ends the table's life before the last check. Its entries are declared
        // outside, so they outlive it.
        const BPrivate::ResourceTable table(more, std::size(more));
        EXPECT_EQ(resources->LoadResource(kCursorType, "Busy Cursor", nullptr), kBusy);
        EXPECT_EQ(resources->LoadResource(kCursorType, int32(7), nullptr), added);
    }
    EXPECT_EQ(resources->LoadResource(kCursorType, "Added", nullptr), nullptr);
}

} // namespace
