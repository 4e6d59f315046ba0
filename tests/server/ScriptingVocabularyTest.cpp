// The parts of the scripting vocabulary that stand beside the property
// table: they must agree with its rows, so that the dispatcher, the usage
// text, the command line and the client, which read them, agree too.
#include "PropertyTable.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Asks FindScriptingRow instead of reading the row's commands, and accepts only the very row it
// started from. The lookup by command and name is thereby tested along with the table.
bool HasSetRow(uint32 number) {
    for (const property_info* row = g_ScriptingPropertyList; row->name != nullptr; row++) {
        if (row->extra_data == number && FindScriptingRow(B_SET_PROPERTY, row->name) == row)
            return true;
    }
    return false;
}

} // namespace

TEST(ScriptingVocabulary, APropertyTakesAValueExactlyWhenItHasASetRow) {
    for (uint32 number = 0; number < PN_MAX; number++) {
        const PropertyValue& value = g_PropertyValues[number];
        EXPECT_EQ(value.kind != ValueKind::None, HasSetRow(number)) << g_PropertyNames[number];
        if (value.description != nullptr) {
            EXPECT_TRUE(value.kind == ValueKind::PathName || value.kind == ValueKind::MessageText)
                << g_PropertyNames[number] << ": only a string is described";
        }
    }
    // PN_MAX is one past the last property number and uint32(-1) the largest value there is. Both
    // must give None instead of indexing g_PropertyValues beyond its end.
    EXPECT_EQ(PropertyValueKind(PN_MAX), ValueKind::None);
    EXPECT_EQ(PropertyValueKind(uint32(-1)), ValueKind::None);
}

TEST(ScriptingVocabulary, EveryCommandOfTheTableIsSpelledOnceAndItsWordMatchesItsVerb) {
    for (const property_info* row = g_ScriptingPropertyList; row->name != nullptr; row++) {
        for (const uint32 command : RowCommands(*row))
            EXPECT_NE(FindCommandSpelling(command), nullptr) << row->name;
    }
    for (const CommandSpelling& spelling : g_CommandSpellings) {
        const std::string verb = spelling.verb;
        SCOPED_TRACE(verb);
        // The addresses must agree. If two entries had the same command, the lookup would return
        // one of them for both and the other would fail here.
        EXPECT_EQ(FindCommandSpelling(spelling.command), &spelling);
        ASSERT_EQ(verb.back(), ' ');
        // Only the execute command may lack a word, and the loop moves on because the lines below
        // read the word.
        if (spelling.word == nullptr) {
            EXPECT_EQ(spelling.command, uint32(B_EXECUTE_PROPERTY));
            continue;
        }
        // A word "get" requires the verb "Get " with its trailing space. The lookup below then
        // receives "Get", so it has to accept a capital first letter.
        std::string capitalised = spelling.word;
        capitalised[0] = char(toupper(capitalised[0]));
        EXPECT_EQ(verb, capitalised + " ");
        EXPECT_EQ(FindCommandWord(verb.substr(0, verb.size() - 1).c_str()), &spelling);
    }
    EXPECT_EQ(FindCommandSpelling(B_GET_SUPPORTED_SUITES), nullptr);
    for (const char* word : {"execute", "Flush", "quit", "", "gets"})
        EXPECT_EQ(FindCommandWord(word), nullptr) << word;
}

TEST(ScriptingVocabulary, QuitIsAWordInAnyLetterCaseAndNoProperty) {
    for (const char* word : {"quit", "QUIT", "Quit"})
        EXPECT_TRUE(IsQuitWord(word)) << word;
    for (const char* word : {"quits", "qui", "", "Flush"})
        EXPECT_FALSE(IsQuitWord(word)) << word;
    // Were quit a property name as well, the word would have two meanings on a command line.
    EXPECT_EQ(FindPropertyNumber("quit"), -1);
}
