/*
 * Checks how BString builds, searches and changes text, and how it takes null pointers and
 * explicit lengths.
 */
#include <String.h>

#include <gtest/gtest.h>

TEST(BString, BuildsComparesAndSearches) {
    BString text("Hello");
    text += ", ";
    text += BString("World");
    text += '!';
    EXPECT_STREQ(text.String(), "Hello, World!");
    EXPECT_EQ(text.Length(), 13);
    EXPECT_EQ(text.FindFirst("o"), 4);
    // The letter stands at 4 and 8; searching from 5 must skip the first.
    EXPECT_EQ(text.FindFirst("o", 5), 8);
    EXPECT_EQ(text.FindLast("o"), 8);
    EXPECT_LT(text.FindFirst("xyz"), 0);
    EXPECT_EQ(text.ICompare("HELLO, world!"), 0);
    EXPECT_NE(text.Compare("HELLO, world!"), 0);
    // ToUpper changes its object, so it works on a copy; Truncate and Prepend below change text
    // itself.
    EXPECT_STREQ(BString(text).ToUpper().String(), "HELLO, WORLD!");
    EXPECT_STREQ(text.Truncate(5).String(), "Hello");
    EXPECT_STREQ(text.Prepend(">").String(), ">Hello");
}

TEST(BString, NullAndBoundedInputsAreSafe) {
    BString empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.String(), "");
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_STREQ(BString(unterminated, 2).String(), "ab");
    // The length is only an upper bound: the text ends at the null byte.
    EXPECT_STREQ(BString("ab\0cd", 5).String(), "ab");
    EXPECT_STREQ(BString("abc", -1).String(), "");
    BString appended;
    appended.Append(unterminated, 3).Append(nullptr, 4);
    EXPECT_STREQ(appended.String(), "abc");
}
