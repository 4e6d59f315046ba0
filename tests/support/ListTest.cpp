/*
 * Checks the edits, lookups and growth of BList by comparing whole contents. Item makes a distinct
 * pointer for each small number and Content turns the stored pointers back into numbers, so
 * expected lists can be written as plain integers. Edits run from a table, each on a fresh list of
 * 0, 1, 2, while the growth test repeats one pattern of edits with several block sizes.
 */
#include <List.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The items are the addresses of these values, so a list's content reads as
// the indexes of its items in gValues (-1 for a null item).
int gValues[40];

// The index must stay below 40, the size of gValues. Only the address matters; the value behind it
// is never read.
void* Item(int index) {
    return &gValues[index];
}

std::vector<int> Content(const BList& list) {
    std::vector<int> content;
    for (int32 i = 0; i < list.CountItems(); i++) {
        const int* item = static_cast<const int*>(list.ItemAt(i));
        // Null is tested first because subtracting pointers is defined only within one array.
        content.push_back(item == nullptr ? -1 : static_cast<int>(item - gValues));
    }
    return content;
}

struct EditCase {
    const char* name;
    std::function<bool(BList&)> edit; // gives the edit's own answer
    bool answer;
    // The list after the edit; a refused edit must leave 0, 1, 2 untouched.
    std::vector<int> content;
};

} // namespace

TEST(BList, EditsChangeTheListAsTheySayAndRefuseBadIndexes) {
    // The int32 casts choose removal by index, which gives the removed pointer or null; removal by
    // pointer gives a bool. The index cases compare the pointer themselves, so their answer is
    // true even when nothing was there to remove.
    const EditCase cases[] = {
        {"append", [](BList& l) { return l.AddItem(Item(3)); }, true, {0, 1, 2, 3}},
        {"insert at 0", [](BList& l) { return l.AddItem(Item(3), 0); }, true, {3, 0, 1, 2}},
        {"insert inside", [](BList& l) { return l.AddItem(Item(3), 2); }, true, {0, 1, 3, 2}},
        {"insert at the count", [](BList& l) { return l.AddItem(Item(3), 3); }, true, {0, 1, 2, 3}},
        {"insert past the count", [](BList& l) { return l.AddItem(Item(3), 4); }, false, {0, 1, 2}},
        {"insert before 0", [](BList& l) { return l.AddItem(Item(3), -1); }, false, {0, 1, 2}},
        {"null is an item", [](BList& l) { return l.AddItem(nullptr, 1); }, true, {0, -1, 1, 2}},
        {"remove index 1",
         [](BList& l) { return l.RemoveItem(int32(1)) == Item(1); },
         true,
         {0, 2}},
        {"remove the last index",
         [](BList& l) { return l.RemoveItem(int32(2)) == Item(2); },
         true,
         {0, 1}},
        {"remove at the count",
         [](BList& l) { return l.RemoveItem(int32(3)) == nullptr; },
         true,
         {0, 1, 2}},
        {"remove at -1",
         [](BList& l) { return l.RemoveItem(int32(-1)) == nullptr; },
         true,
         {0, 1, 2}},
        {"remove an item", [](BList& l) { return l.RemoveItem(Item(0)); }, true, {1, 2}},
        {"remove an unlisted item",
         [](BList& l) { return l.RemoveItem(Item(9)); },
         false,
         {0, 1, 2}},
        {"remove the first of a repeated item",
         [](BList& l) { return l.AddItem(Item(1)) && l.RemoveItem(Item(1)); },
         true,
         {0, 2, 1}},
        {"make empty",
         [](BList& l) {
             l.MakeEmpty();
             return l.IsEmpty() && l.CountItems() == 0;
         },
         true,
         {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        BList list;
        for (int i = 0; i < 3; i++)
            ASSERT_TRUE(list.AddItem(Item(i)));
        // The edit must run before the content is read on the next line.
        EXPECT_EQ(c.edit(list), c.answer);
        EXPECT_EQ(Content(list), c.content);
    }
}

TEST(BList, LookupsFindTheFirstOccurrenceAndGiveNullOutsideTheList) {
    BList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.FirstItem(), nullptr);
    EXPECT_EQ(list.LastItem(), nullptr);
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_EQ(list.IndexOf(Item(0)), -1);
    EXPECT_EQ(list.RemoveItem(int32(0)), nullptr);

    // Item 4 stands at 0 and 2, so IndexOf must give 0.
    for (int index : {4, 5, 4, 6})
        list.AddItem(Item(index));
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_EQ(list.FirstItem(), Item(4));
    EXPECT_EQ(list.LastItem(), Item(6));
    EXPECT_EQ(list.IndexOf(Item(4)), 0);
    EXPECT_EQ(list.IndexOf(Item(6)), 3);
    EXPECT_TRUE(list.HasItem(Item(5)));
    EXPECT_FALSE(list.HasItem(Item(7)));
    EXPECT_FALSE(list.HasItem(nullptr));
    // With four items, index 4 is the first one past the end; the extremes catch arithmetic that
    // overflows.
    for (int32 index : {-1, 4, 1000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(list.ItemAt(index), nullptr) << index;
}

TEST(BList, GrowsAcrossManyBlocksKeepingItsOrder) {
    // Block sizes below 1 are taken as 1.
    for (int32 blockSize : {-5, 0, 1, 3, 20}) {
        SCOPED_TRACE(blockSize);
        BList list(blockSize);
        std::vector<int> expected;
        for (int i = 0; i < 40; i++) {
            // Alternate appends and inserts at the front.
            ASSERT_TRUE(i % 2 == 0 ? list.AddItem(Item(i)) : list.AddItem(Item(i), 0));
            // Mirrors the edit in a vector: after i = 3 both hold 3, 1, 0, 2.
            expected.insert(i % 2 == 0 ? expected.end() : expected.begin(), i);
        }
        EXPECT_EQ(Content(list), expected);
        // Removes from the end until nothing is left; the list must then take items again.
        while (!list.IsEmpty())
            list.RemoveItem(list.CountItems() - 1);
        EXPECT_TRUE(list.AddItem(Item(0)));
        EXPECT_EQ(Content(list), std::vector<int>{0});
    }
}
