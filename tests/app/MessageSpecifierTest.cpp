// The specifier stack of scripting messages.
#include <AppDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One way of calling AddSpecifier and what it must produce. Lambdas are used because the forms are
// overloads with different arguments.
struct SpecifierForm {
    const char* name;
    std::function<status_t(BMessage&)> add;
    int32 what;
    std::function<void(const BMessage&)> check;
};

TEST(MessageSpecifiers, EachFormBuildsItsSpecifier) {
    // The arguments decide the form: a property alone is direct, one number is an index, two are
    // an index and a range, and a string is a name. The direct form must have no field besides the
    // property, hence the count of 1.
    const std::vector<SpecifierForm> forms = {
        {"direct", [](BMessage& m) { return m.AddSpecifier("DatabaseFile"); }, B_DIRECT_SPECIFIER,
         [](const BMessage& s) { EXPECT_EQ(s.CountNames(B_ANY_TYPE), 1); }},
        {"index", [](BMessage& m) { return m.AddSpecifier("Word", 4); }, B_INDEX_SPECIFIER,
         [](const BMessage& s) { EXPECT_EQ(s.GetInt32("index", -1), 4); }},
        {"range", [](BMessage& m) { return m.AddSpecifier("Word", 2, 5); }, B_RANGE_SPECIFIER,
         [](const BMessage& s) {
             EXPECT_EQ(s.GetInt32("index", -1), 2);
             EXPECT_EQ(s.GetInt32("range", -1), 5);
         }},
        {"name", [](BMessage& m) { return m.AddSpecifier("Word", "viagra"); }, B_NAME_SPECIFIER,
         [](const BMessage& s) { EXPECT_STREQ(s.GetString("name", ""), "viagra"); }},
    };
    for (const SpecifierForm& form : forms) {
        BMessage message(B_GET_PROPERTY);
        ASSERT_EQ(form.add(message), B_OK) << form.name;
        int32 index = -1;
        BMessage specifier;
        int32 what = 0;
        const char* property = nullptr;
        // All four results are asked for at once; the other tests pass null for those they don't
        // need.
        ASSERT_EQ(message.GetCurrentSpecifier(&index, &specifier, &what, &property), B_OK)
            << form.name;
        EXPECT_EQ(index, 0) << form.name;
        EXPECT_EQ(what, form.what) << form.name;
        EXPECT_EQ(specifier.what, uint32(form.what)) << form.name;
        // The property is returned directly and is also a field of the specifier. Both must agree.
        EXPECT_STREQ(specifier.GetString("property", ""), property) << form.name;
        form.check(specifier);
        type_code type = 0;
        int32 count = 0;
        // Specifiers are kept as an ordinary field of nested messages, which is why the general
        // functions for data can reach and change them.
        ASSERT_EQ(message.GetInfo("specifiers", &type, &count), B_OK);
        EXPECT_EQ(type, B_MESSAGE_TYPE);
        EXPECT_EQ(count, 1);
    }
}

// The stack is a list of specifiers plus a current index. Adding moves the index to the new one,
// popping lowers it by one, and -1 means that none is current.
TEST(MessageSpecifiers, StackFollowsAddPopAndSet) {
    BMessage message(B_SET_PROPERTY);
    EXPECT_FALSE(message.HasSpecifiers());
    int32 index = -1;
    // The two calls report an empty stack differently: looking at it is a script error, popping it
    // a bad value.
    EXPECT_EQ(message.GetCurrentSpecifier(&index), B_BAD_SCRIPT_SYNTAX);
    EXPECT_EQ(message.PopSpecifier(), B_BAD_VALUE);

    // The literal 0 is an int and so selects the index form, though it could also convert to a
    // null name.
    ASSERT_EQ(message.AddSpecifier("Window", 0), B_OK);
    ASSERT_EQ(message.AddSpecifier("View", "words"), B_OK);
    ASSERT_EQ(message.AddSpecifier("Spam"), B_OK);
    const char* property = nullptr;
    ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(property, "Spam");

    // Popping lowers the index and leaves the specifier in the message, as the return to index 2
    // below shows.
    ASSERT_EQ(message.PopSpecifier(), B_OK);
    ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(property, "View");
    ASSERT_EQ(message.PopSpecifier(), B_OK);
    ASSERT_EQ(message.PopSpecifier(), B_OK);
    // Refers to the current index, which is now -1, and not to the three specifiers still stored.
    EXPECT_FALSE(message.HasSpecifiers());
    EXPECT_EQ(message.GetCurrentSpecifier(&index), B_BAD_SCRIPT_SYNTAX);

    // Brings the popped specifiers back without adding anything, because they were never removed.
    ASSERT_EQ(message.SetCurrentSpecifier(2), B_OK);
    ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    EXPECT_STREQ(property, "Spam");
    // With three specifiers the range is 0 to 2. Even -1 is refused here, although popping can
    // reach that state. A message without specifiers has no valid index at all.
    EXPECT_EQ(message.SetCurrentSpecifier(3), B_BAD_INDEX);
    EXPECT_EQ(message.SetCurrentSpecifier(-1), B_BAD_INDEX);
    EXPECT_EQ(BMessage().SetCurrentSpecifier(0), B_BAD_INDEX);
}

// The property must point into the bytes stored in the message, not into a specifier unpacked for
// the call, which would be gone when the call returns.
TEST(MessageSpecifiers, PropertyPointsIntoTheMessage) {
    BMessage message(B_GET_PROPERTY);
    ASSERT_EQ(message.AddSpecifier("DatabaseFile"), B_OK);
    const char* property = nullptr;
    {
        int32 index = -1;
        ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    }
    // The pointer stays good after the call's temporaries are gone.
    const void* data = nullptr;
    ssize_t size = 0;
    // Fetches the stored bytes of the first specifier. The property must lie between their start
    // and their end, which an address in any other buffer would not.
    ASSERT_EQ(message.FindData("specifiers", B_MESSAGE_TYPE, &data, &size), B_OK);
    const char* item = static_cast<const char*>(data);
    EXPECT_GE(property, item);
    EXPECT_LT(property, item + size);
    EXPECT_STREQ(property, "DatabaseFile");
}

TEST(MessageSpecifiers, RemovingSpecifiersMovesTheCurrentOne) {
    BMessage message(B_GET_PROPERTY);
    ASSERT_EQ(message.AddSpecifier("A"), B_OK);
    ASSERT_EQ(message.AddSpecifier("B"), B_OK);
    ASSERT_EQ(message.AddSpecifier("C"), B_OK);
    // Starts from the middle, so that there is one specifier above the current one and one below
    // it.
    ASSERT_EQ(message.SetCurrentSpecifier(1), B_OK);

    int32 index = -1;
    const char* property = nullptr;
    // "C" lies above the current one, so its removal changes nothing for "B".
    ASSERT_EQ(message.RemoveData("specifiers", 2), B_OK);
    ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    EXPECT_STREQ(property, "B");
    // "A" lies below, so "B" slides from 1 to 0 and the index must follow. If it stayed at 1, it
    // would point past the end.
    ASSERT_EQ(message.RemoveData("specifiers", 0), B_OK);
    ASSERT_EQ(message.GetCurrentSpecifier(&index, nullptr, nullptr, &property), B_OK);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(property, "B");
    // Now the last specifier goes, and no index is left to be current.
    ASSERT_EQ(message.RemoveData("specifiers", 0), B_OK);
    EXPECT_FALSE(message.HasSpecifiers());

    ASSERT_EQ(message.AddSpecifier("D"), B_OK);
    // Removing the whole field must reset the index as well as removing single items does.
    ASSERT_EQ(message.RemoveName("specifiers"), B_OK);
    EXPECT_FALSE(message.HasSpecifiers());
    // A new stack starts from the bottom again.
    ASSERT_EQ(message.AddSpecifier("E"), B_OK);
    ASSERT_EQ(message.GetCurrentSpecifier(&index), B_OK);
    // An index kept from the old stack would show up here as something other than 0.
    EXPECT_EQ(index, 0);
}

TEST(MessageSpecifiers, SpecifierMessagesAreChecked) {
    BMessage message(B_GET_PROPERTY);
    // The casts pick the overloads for a property, a name and a finished specifier, all of which
    // refuse null. A refused call leaves no half-made specifier behind, as the check after them
    // shows.
    EXPECT_EQ(message.AddSpecifier(static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(message.AddSpecifier("Word", static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(message.AddSpecifier(static_cast<const BMessage*>(nullptr)), B_BAD_VALUE);
    EXPECT_FALSE(message.HasSpecifiers());

    BMessage unnamed(B_DIRECT_SPECIFIER);
    // The property is there, but as a number instead of a string. Adding accepts such a specifier;
    // the error comes when it is looked up.
    ASSERT_EQ(unnamed.AddInt32("property", 7), B_OK);
    ASSERT_EQ(message.AddSpecifier(&unnamed), B_OK);
    int32 index = -1;
    EXPECT_EQ(message.GetCurrentSpecifier(&index), B_BAD_SCRIPT_SYNTAX);
    // The message can't be the output for its own specifier, as filling it would overwrite the
    // source. This is reported ahead of the script error that the same specifier gives above.
    EXPECT_EQ(message.GetCurrentSpecifier(&index, &message), B_BAD_VALUE);

    // A "specifiers" field of another type cannot hold specifiers.
    BMessage other;
    ASSERT_EQ(other.AddString("specifiers", "not a stack"), B_OK);
    // The type of the existing field wins: nothing is converted or replaced, and the message still
    // counts as having no specifiers.
    EXPECT_EQ(other.AddSpecifier("Spam"), B_BAD_TYPE);
    EXPECT_FALSE(other.HasSpecifiers());
    EXPECT_EQ(other.SetCurrentSpecifier(0), B_BAD_INDEX);
}

TEST(MessageSpecifiers, CorruptSpecifierBytesAreReported) {
    BMessage message(B_GET_PROPERTY);
    ASSERT_EQ(message.AddSpecifier("Spam"), B_OK);
    // Replaces the stored specifier by eight bytes that don't begin with the magic of a flattened
    // message, while the field and the current index stay in place.
    ASSERT_EQ(message.ReplaceData("specifiers", B_MESSAGE_TYPE, "garbage!", 8), B_OK);
    int32 index = -1;
    BMessage specifier(B_DIRECT_SPECIFIER);
    EXPECT_EQ(message.GetCurrentSpecifier(&index, &specifier), B_NOT_A_MESSAGE);
    // The outputs are set on success; after an error the index still has the value from before the
    // call.
    EXPECT_EQ(index, -1);
}

TEST(MessageSpecifiers, StackSurvivesFlattening) {
    BMessage message(B_COUNT_PROPERTIES);
    ASSERT_EQ(message.AddSpecifier("Window", 1), B_OK);
    ASSERT_EQ(message.AddSpecifier("Genuine"), B_OK);
    // Leaves index 0 current in a stack of two, so the copy has to take the index from the
    // flattened header rather than from the number of specifiers.
    ASSERT_EQ(message.PopSpecifier(), B_OK);
    std::string bytes(size_t(message.FlattenedSize()), '\0');
    ASSERT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);

    BMessage copy;
    ASSERT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
    int32 index = -1;
    int32 what = 0;
    ASSERT_EQ(copy.GetCurrentSpecifier(&index, nullptr, &what), B_OK);
    EXPECT_EQ(index, 0);
    // Confirms that index 0 is still "Window", added with a number, and not the direct specifier
    // above it.
    EXPECT_EQ(what, B_INDEX_SPECIFIER);
}

} // namespace
