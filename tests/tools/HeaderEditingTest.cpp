// The header editing of the filter: where the added fields go, in which line
// ending, which fields are taken out, and the messages that have no header.
#include "HeaderEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using client::EditHeader;
using client::HeaderField;
using namespace std::string_literals;

// EditHeader takes these two lists separately: the names are the fields to take out, the fields
// are what to add. Here both name the same two fields, so an old X-Spam-Status line goes and the
// new one stands alone.
const std::vector<std::string> kNames{"X-Spam-Status", "X-Chaffwick-Ratio"};
const std::vector<HeaderField> kFields{{"X-Spam-Status", "Yes, score=0.99"},
                                       {"X-Chaffwick-Ratio", "0.99"}};

TEST(HeaderEditingTest, AddsTheFieldsAtTheEndOfTheHeaderAndReplacesTheirNamesakes) {
    // The s suffix builds the string from the literal's full length. As a plain C string it would
    // end at the first \0, after "Subject: a", and the row would no longer test NUL bytes.
    const std::string nul = "Subject: a\0b\n\nbody\0\n"s;
    const std::string nulEdited =
        "Subject: a\0b\nX-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\nbody\0\n"s;
    // The expected texts also fix the line endings. For "Subject: b\r\nTo: c" the missing CR LF is
    // put in before the first added field and the last added field goes without one, so the edited
    // message ends without a line ending, as it came.
    const struct {
        const char* name;
        std::string message;
        std::string edited;
    } cases[] = {
        {"line feeds", "From: a\nSubject: b\n\nBody\n",
         "From: a\nSubject: b\nX-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\nBody\n"},
        {"CR LF", "From: a\r\nSubject: b\r\n\r\nBody\r\n",
         "From: a\r\nSubject: b\r\nX-Spam-Status: Yes, score=0.99\r\n"
         "X-Chaffwick-Ratio: 0.99\r\n\r\nBody\r\n"},
        {"an mbox From line is kept before the header",
         "From someone@example.org Mon Jan  1 00:00:00 2024\nSubject: b\n\nFrom here\n",
         "From someone@example.org Mon Jan  1 00:00:00 2024\nSubject: b\n"
         "X-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\nFrom here\n"},
        {"folded fields of those names go with their continuation lines, in any letter case",
         "x-spam-status: No,\n\tscore=0.01\nSubject: folded\n  still the subject\n"
         "X-CHAFFWICK-RATIO : 0.01\n\nBody\n",
         "Subject: folded\n  still the subject\nX-Spam-Status: Yes, score=0.99\n"
         "X-Chaffwick-Ratio: 0.99\n\nBody\n"},
        {"fields of other names that begin alike are kept", "X-Spam-Status-Old: 1\nX-Spam: 2\n\n",
         "X-Spam-Status-Old: 1\nX-Spam: 2\n"
         "X-Spam-Status: Yes, score=0.99\n"
         "X-Chaffwick-Ratio: 0.99\n\n"},
        {"a field of that name in the body stays", "Subject: b\n\nX-Spam-Status: No\n",
         "Subject: b\nX-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\n"
         "X-Spam-Status: No\n"},
        {"no body", "Subject: b\n",
         "Subject: b\nX-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n"},
        {"no body and no last line ending", "Subject: b\r\nTo: c",
         "Subject: b\r\nTo: c\r\nX-Spam-Status: Yes, score=0.99\r\nX-Chaffwick-Ratio: 0.99"},
        {"an empty header", "\nBody\n",
         "X-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\nBody\n"},
        {"a line that is no field, a fold without its blank, stays in the header",
         "Subject: =?UTF-8?B?Zm9v\r\nYmFy?=\r\nX-Spam-Status: No\r\nbroken\r\n\r\nBody\r\n",
         "Subject: =?UTF-8?B?Zm9v\r\nYmFy?=\r\nbroken\r\nX-Spam-Status: Yes, score=0.99\r\n"
         "X-Chaffwick-Ratio: 0.99\r\n\r\nBody\r\n"},
        {"NUL and 8-bit bytes are kept", nul, nulEdited},
        {"8-bit text", "Subject: caf\xe9\n\n\xff\xfe\n",
         "Subject: caf\xe9\nX-Spam-Status: Yes, score=0.99\nX-Chaffwick-Ratio: 0.99\n\n"
         "\xff\xfe\n"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> edited = EditHeader(c.message, kNames, kFields);
        // An empty optional must not be dereferenced, so a refused message ends the test here,
        // while a wrong text only fails its own row.
        ASSERT_TRUE(edited.has_value()) << c.name;
        EXPECT_EQ(*edited, c.edited) << c.name;
    }
}

// What is taken out depends on the list of names alone. With that list empty the old X-Spam-Status
// line stays and the new one follows it, although the added field has the same name.
TEST(HeaderEditingTest, AddsWithoutTakingOutWhenNoNamesAreGiven) {
    const std::optional<std::string> edited =
        EditHeader("X-Spam-Status: Yes\n\nB\n", {}, {{"X-Spam-Status", "Unscored"}});
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, "X-Spam-Status: Yes\nX-Spam-Status: Unscored\n\nB\n");
}

TEST(HeaderEditingTest, LeavesMessagesWithoutAHeaderAlone) {
    // Each text lacks a field where the header should begin: a continuation with nothing before
    // it, an empty name, a blank inside the name, or an mbox line with no field after it. An empty
    // line at the start is different and counts as an empty header, as the first test shows. The E
    // is written \x45 because in "\x7fELF" it would be read as a further hex digit.
    for (const std::string& message :
         {std::string(), std::string("just some text\n"), std::string(" indented: first\n"),
          std::string(": no name\n"), std::string("From only an mbox line\n"),
          std::string("From x\n just text\n"), "\x7f\x45LF\0binary: data"s,
          std::string("Sub ject: b\n\n")})
        EXPECT_FALSE(EditHeader(message, kNames, kFields).has_value()) << message;
}

} // namespace
