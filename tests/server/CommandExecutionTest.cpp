// Execution of every scripting command through the running application: the
// command text, the result, the failures with their texts, the limits on
// arguments, the changes of database file and the reply itself.
#include "DatabaseTestFixture.h"
#include "ScriptingTestFixture.h"

#include <Errors.h>
#include <MessageQueue.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace scripting_test;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Tests that follow the training look for "\ncheap\t" in the saved database file, so the word
// "cheap" must stay in this text when it is edited.
constexpr const char* kSpamMail = "From: seller@example.com\n"
                                  "Subject: cheap pills\n"
                                  "\n"
                                  "Buy cheap pills today, cheap prices\n";
constexpr const char* kGenuineMail = "From: friend@example.com\n"
                                     "Subject: lunch\n"
                                     "\n"
                                     "Shall we have lunch on Friday?\n";

// The refusals of an unknown tokenize mode are compared with this text character by character, so
// the order of the names and the separators matter as much as the names.
constexpr const char* kTokenizeModeList =
    "Whole, PlainText, PlainTextAndHeader, AnyText, AnyTextAndHeader, AllParts, "
    "AllPartsAndHeader, JustHeader";

// The line that a failure shows on the standard error stream in server mode.
std::string ErrorLine(const std::string& message, status_t status) {
    // The longest result fits with room to spare: 14 characters of text, 8 hex digits, a slash, 11
    // characters for a negative decimal and 2 more make 36 and the terminator.
    char code[64];
    // The same status is written twice, first as unsigned hex and then as signed decimal, so a
    // status of -1 reads "$FFFFFFFF/-1".
    snprintf(code, sizeof code, ", error code $%X/%d (", unsigned(status), int(status));
    return "ChaffwickServer Error Message: " + message + code + StatusText(status) +
           ") has occured.\n";
}

using Data = std::variant<std::monostate, std::string, bool, int32>;

// Turns the variant of a table row into the matching overload of Request, so that one table can
// mix texts, flags, numbers and requests without an argument.
BMessage RequestWith(uint32 what, const char* property, const Data& data) {
    if (const auto* text = std::get_if<std::string>(&data))
        return Request(what, property, *text);
    if (const auto* flag = std::get_if<bool>(&data))
        return Request(what, property, *flag);
    if (const auto* number = std::get_if<int32>(&data))
        return Request(what, property, *number);
    // An empty variant ends up here and gives a request that carries no data at all, which is how
    // the tables express a missing argument.
    return Request(what, property);
}

// The tests built on this class send a request through Send, check the reply, and then read the
// fields of m_App directly to see what the command really did.
class CommandExecutionTest : public ScriptingTest {
protected:
    // Returns the whole path because the file commands take a path name and repeat it in their
    // command text, so the same string serves as argument and as expectation.
    std::string WriteMail(const std::string& name, const char* text) const {
        const std::string path = m_Home.Path(name);
        WriteWholeFile(path, text);
        return path;
    }

    // A new database with words that are not yet on the disk.
    void TrainSpamString() {
        // The database has to be created first: without a file the training command fails in the
        // loader, as the test of the loader's failures shows.
        ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
        ExpectSucceeded(Send(Request(B_SET_PROPERTY, "SpamString", kSpamMail)),
                        std::string("Set SpamString \"") + kSpamMail + "\"");
        // Callers rely on unsaved words being there, since otherwise their checks for a save or
        // for kept words would prove nothing. A failed ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_GT(m_App->m_WordCount, 0u);
        ASSERT_TRUE(m_App->m_DatabaseHasChanged);
    }

    // A database file name whose directory is gone, so that saving fails.
    void PointDatabaseIntoMissingDirectory() {
        // The lock keeps the application from handling a message while the field is changed behind
        // its back.
        ASSERT_TRUE(m_App->Lock());
        // The field is written directly because the DatabaseFile command refuses a path whose
        // parent directory is missing and would leave the old name in place.
        m_App->m_DatabaseFileName = m_Home.Path("gone/Database").c_str();
        m_App->Unlock();
    }
};

// One request of the table walk. The row number is an index into g_ScriptingPropertyList, from
// which the property name and, by default, the command are taken.
struct RowCase {
    int row;
    // Texts in the tables are wrapped in std::string and numbers in int32, so that the intended
    // alternative is chosen; a bare literal may turn into a bool with some library versions.
    Data data;
    std::string commandText;
    type_code resultType; // 0: no result
    uint32 command = 0;   // 0: the row's first command
};

TEST_F(CommandExecutionTest, EveryRowSucceedsWithItsCommandTextAndTypedResult) {
    // The mails are written before the walk because the rows for Spam, Genuine and Evaluate open
    // them by path.
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    const std::string genuine = WriteMail("genuine.eml", kGenuineMail);
    // In an order in which each command can succeed: the database exists
    // before it is counted and is deleted last.
    const std::vector<RowCase> cases = {
        {2, {}, "Create DatabaseFile", 0},
        {0, {}, "Get DatabaseFile", B_STRING_TYPE},
        {4, {}, "Count DatabaseFile", B_INT32_TYPE},
        {5, spam, "Set Spam \"" + spam + "\"", 0},
        {6, {}, "Count Spam", B_INT32_TYPE},
        {7, std::string(kSpamMail), "Set SpamString \"" + std::string(kSpamMail) + "\"", 0},
        {8, genuine, "Set Genuine \"" + genuine + "\"", 0},
        {9, {}, "Count Genuine", B_INT32_TYPE},
        {10, std::string(kGenuineMail), "Set GenuineString \"" + std::string(kGenuineMail) + "\"",
         0},
        {11, true, "Set IgnorePreviousClassification true", 0},
        {12, {}, "Get IgnorePreviousClassification", B_BOOL_TYPE},
        {13, true, "Set ServerMode true", 0},
        {14, {}, "Get ServerMode", B_BOOL_TYPE},
        {15, {}, "Execute Flush", 0},
        {16, int32(1000), "Set PurgeAge 1000", 0},
        {17, {}, "Get PurgeAge", B_INT32_TYPE},
        {18, int32(5), "Set PurgePopularity 5", 0},
        {19, {}, "Get PurgePopularity", B_INT32_TYPE},
        {20, {}, "Execute Purge", 0},
        {21, {}, "Get Oldest", B_INT32_TYPE},
        {22, spam, "Set Evaluate \"" + spam + "\"", B_FLOAT_TYPE},
        {23, std::string(kSpamMail), "Set EvaluateString \"" + std::string(kSpamMail) + "\"",
         B_FLOAT_TYPE},
        {24, {}, "Execute ResetToDefaults", 0},
        {25, {}, "Execute InstallThings", 0},
        {26, std::string("Whole"), "Set TokenizeMode \"Whole\"", 0},
        {27, {}, "Get TokenizeMode", B_STRING_TYPE},
        {28, std::string("Robinson"), "Set ScoringMode \"Robinson\"", 0},
        {29, {}, "Get ScoringMode", B_STRING_TYPE},
        {30, std::string("Classic"), "Set ClassifierProfile \"Classic\"", 0, B_SET_PROPERTY},
        {30, {}, "Get ClassifierProfile", B_STRING_TYPE, B_GET_PROPERTY},
        {1, DefaultDatabasePath(), "Set DatabaseFile \"" + DefaultDatabasePath() + "\"", 0},
        {3, {}, "Delete DatabaseFile", 0},
    };
    // Collects distinct row numbers, so the two cases for row 30, one setting and one getting,
    // count once.
    std::set<int> rows;
    for (const RowCase& c : cases) {
        // The name sent comes from the table while the expected command text is spelled out in the
        // case, so a row that has moved shows up as a wrong command text.
        const property_info& row = g_ScriptingPropertyList[c.row];
        SCOPED_TRACE(c.commandText);
        rows.insert(c.row);
        const BMessage reply =
            Send(RequestWith(c.command != 0 ? c.command : row.commands[0], row.name, c.data));
        ExpectSucceeded(reply, c.commandText);
        type_code type = 0;
        int32 count = 0;
        if (c.resultType == 0) {
            // GetInfo fails for a field that does not exist, so any status but B_OK proves that
            // the reply has no result at all, and not just an empty one.
            EXPECT_NE(reply.GetInfo(g_ResultName, &type, &count), B_OK);
        } else {
            ASSERT_EQ(reply.GetInfo(g_ResultName, &type, &count), B_OK);
            EXPECT_EQ(type, c.resultType);
            EXPECT_EQ(count, 1);
        }
        // The two evaluation commands are the cases with a float result, and their replies also
        // carry the words and ratios behind it. The check runs for the other commands too, where
        // both fields must be absent.
        const bool evaluation = c.resultType == B_FLOAT_TYPE;
        EXPECT_EQ(reply.HasString("words"), evaluation);
        EXPECT_EQ(reply.HasFloat("ratios"), evaluation);
    }
    // The 32 cases cover rows 0 to 30, which makes 31 distinct rows. A row added to the table
    // without a case here makes the sizes differ and the test fail.
    EXPECT_EQ(rows.size(), size_t(g_ScriptingPropertyRowCount));
}

// A file already trained as asked is skipped with a note on the error stream
// and plain success; the reply also says so in a field of its own, which no
// reply line prints.
TEST_F(CommandExecutionTest, AFileSkippedAsAlreadyClassifiedIsMarkedInTheReply) {
    // The same file is sent in all the cases below, so each outcome depends on how the cases
    // before it left the file classified; they cannot be reordered.
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    const struct {
        const char* property;
        bool ignorePrevious;
        bool skipped;
    } cases[] = {
        {"Spam", false, false},                              // new
        {"Spam", false, true},                               // already spam
        {"Genuine", false, false},                           // moved to genuine
        {"Genuine", false, true},  {"Genuine", true, false}, // counted again, as asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + (c.ignorePrevious ? " ignoring" : ""));
        // The flag is set anew before each file because it stays in the application from one
        // command to the next.
        ExpectSucceeded(
            Send(Request(B_SET_PROPERTY, "IgnorePreviousClassification", c.ignorePrevious)),
            std::string("Set IgnorePreviousClassification ") +
                (c.ignorePrevious ? "true" : "false"));
        std::string errors;
        const BMessage reply = Send(Request(B_SET_PROPERTY, c.property, spam), &errors);
        ExpectSucceeded(reply, std::string("Set ") + c.property + " \"" + spam + "\"");
        // GetBool alone would not tell a missing field from one that holds false, so HasBool
        // checks that the field is left out when nothing was skipped.
        EXPECT_EQ(reply.HasBool(g_SkippedName), c.skipped);
        EXPECT_EQ(reply.GetBool(g_SkippedName, false), c.skipped);
        EXPECT_EQ(errors.find("Ignoring file") != std::string::npos, c.skipped) << errors;
    }
    // Traced through the cases: the first makes one spam message, the third moves it to genuine,
    // and the fifth counts it again, which gives 0 spam and 2 genuine. The two skipped cases
    // change nothing.
    EXPECT_EQ(m_App->m_TotalSpamMessages, 0u);
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 2u);
    // A string is never skipped.
    const BMessage text = Send(Request(B_SET_PROPERTY, "GenuineString", kGenuineMail));
    EXPECT_FALSE(text.HasBool(g_SkippedName));
}

TEST_F(CommandExecutionTest, ResultsReportTheFieldsOfTheApplication) {
    // The header gives 3 genuine and 4 spam messages. The three word lines give the word count of
    // 3, and the smallest number in their second column, from 5, 2 and 6, is the oldest value of
    // 2.
    WriteWholeFile(DefaultDatabasePath(),
                   DatabaseHeader(3, 4) + "alpha\t5\t1\t2\nbeta\t2\t0\t1\ngamma\t6\t2\t0\n");
    const struct {
        const char* property;
        uint32 command;
        int32 result;
    } counts[] = {
        {"DatabaseFile", B_COUNT_PROPERTIES, 3}, {"Genuine", B_COUNT_PROPERTIES, 3},
        {"Spam", B_COUNT_PROPERTIES, 4},         {"Oldest", B_GET_PROPERTY, 2},
        {"PurgeAge", B_GET_PROPERTY, 2000},      {"PurgePopularity", B_GET_PROPERTY, 2},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.property);
        // The fallback -99 is not among the expected results, so a reply without a result field
        // cannot pass by chance.
        EXPECT_EQ(Send(Request(c.command, c.property)).GetInt32(g_ResultName, -99), c.result);
    }
    EXPECT_EQ(
        std::string(Send(Request(B_GET_PROPERTY, "DatabaseFile")).GetString(g_ResultName, "")),
        DefaultDatabasePath());
    EXPECT_EQ(
        std::string(Send(Request(B_GET_PROPERTY, "TokenizeMode")).GetString(g_ResultName, "")),
        "AnyTextAndHeader");
    EXPECT_EQ(std::string(Send(Request(B_GET_PROPERTY, "ScoringMode")).GetString(g_ResultName, "")),
              "ChiSquared");
    // The fallback is the opposite of the expected value, here and in the next check, so that a
    // missing result fails the test.
    EXPECT_TRUE(Send(Request(B_GET_PROPERTY, "ServerMode")).GetBool(g_ResultName, false));
    EXPECT_FALSE(
        Send(Request(B_GET_PROPERTY, "IgnorePreviousClassification")).GetBool(g_ResultName, true));
}

TEST_F(CommandExecutionTest, SettingsAreStoredAsGivenAndMarkedChanged) {
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "PurgeAge", int32(-5))), "Set PurgeAge -5");
    // The field is unsigned, so -5 is held as 4294967291. The get command hands back the same bits
    // as a signed number, which is why -5 returns unchanged.
    EXPECT_EQ(m_App->m_PurgeAge, uint32(-5)) << "stored without a range check";
    EXPECT_EQ(Send(Request(B_GET_PROPERTY, "PurgeAge")).GetInt32(g_ResultName, 0), -5);
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);

    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "PurgePopularity", int32(7))),
                    "Set PurgePopularity 7");
    EXPECT_EQ(m_App->m_PurgePopularity, 7u);
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "IgnorePreviousClassification", true)),
                    "Set IgnorePreviousClassification true");
    EXPECT_TRUE(m_App->m_IgnorePreviousClassification);

    // Server mode takes effect at once: a failure in window mode would need
    // an alert, so it is switched back within the same test.
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "ServerMode", false)), "Set ServerMode false");
    // The command writes straight into the global, so this can be checked without another request.
    EXPECT_FALSE(g_ServerMode);
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "ServerMode", true)), "Set ServerMode true");
    EXPECT_TRUE(g_ServerMode);
}

// One refused set request. The message is expected twice, in the reply and inside the line on the
// error stream.
struct FailureCase {
    const char* property;
    Data data;
    std::string commandText;
    std::string message;
};

TEST_F(CommandExecutionTest, AMissingOrMistypedArgumentFailsWithBadTypeAndChangesNothing) {
    const std::string needFile = "You need to specify a string (pathname of the file containing "
                                 "the text to be added) for the SET ";
    const std::string needText =
        "You need to specify a string (text of the message to be added) for the SET ";
    const std::string needBool = "You need to specify a boolean (true/yes, false/no) for the SET ";
    const std::string needInteger = "You need to specify a 32 bit integer for the SET ";
    // Types are not converted: the text "true" is no boolean, the text "1000" is no integer and
    // the number 1 is no boolean. A mode without a text is looked up as "not specified", so its
    // refusal has the form of an unknown name but the same status, B_BAD_TYPE.
    const std::vector<FailureCase> cases = {
        {"DatabaseFile",
         {},
         "Set DatabaseFile",
         "You need to specify a string for the SET DatabaseFile command"},
        {"Spam", true, "Set Spam true", needFile + "Spam command"},
        {"Genuine", int32(3), "Set Genuine 3", needFile + "Genuine command"},
        {"SpamString", {}, "Set SpamString", needText + "SpamString command"},
        {"GenuineString", false, "Set GenuineString false", needText + "GenuineString command"},
        {"IgnorePreviousClassification", int32(1), "Set IgnorePreviousClassification 1",
         needBool + "IgnorePreviousClassification command"},
        {"ServerMode", std::string("true"), "Set ServerMode \"true\"",
         needBool + "ServerMode command"},
        {"PurgeAge", std::string("1000"), "Set PurgeAge \"1000\"",
         needInteger + "PurgeAge command"},
        {"PurgePopularity", true, "Set PurgePopularity true",
         needInteger + "PurgePopularity command"},
        {"Evaluate", int32(0), "Set Evaluate 0",
         "You need to specify a string for the SET Evaluate command"},
        {"EvaluateString",
         {},
         "Set EvaluateString",
         "You need to specify a string for the SET EvaluateString command"},
        {"TokenizeMode", true, "Set TokenizeMode true",
         "You used the unrecognized \"not specified\" as a tokenize mode for the SET TokenizeMode "
         "command.  Should be one of: " +
             std::string(kTokenizeModeList)},
        {"ScoringMode", int32(1), "Set ScoringMode 1",
         "You used the unrecognized \"not specified\" as a scoring mode for the SET ScoringMode "
         "command.  Should be one of: Robinson, ChiSquared"},
        {"ClassifierProfile", std::string("Exact"), "Set ClassifierProfile \"Exact\"",
         "You used the unrecognized \"Exact\" as a classifier profile for the SET "
         "ClassifierProfile command.  Should be one of: Classic, Precise"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.commandText);
        std::string errorOutput;
        const BMessage reply = Send(RequestWith(B_SET_PROPERTY, c.property, c.data), &errorOutput);
        ExpectFailed(reply, B_BAD_TYPE, c.commandText, c.message);
        EXPECT_EQ(errorOutput, ErrorLine(c.message, B_BAD_TYPE)) << "shown before the reply";
    }
    // Checked once after all the refusals, which is enough because the values below are the
    // defaults and any case that had taken effect would have moved one of them.
    EXPECT_FALSE(m_App->m_SettingsHaveChanged);
    EXPECT_FALSE(m_App->m_IgnorePreviousClassification);
    EXPECT_TRUE(g_ServerMode);
    EXPECT_EQ(m_App->m_PurgeAge, 2000u);
    EXPECT_EQ(m_App->m_TokenizeMode, AnyTextAndHeader);
    EXPECT_EQ(m_App->m_ScoringMode, ChiSquared);
    EXPECT_EQ(m_App->m_ClassifierProfile, Classic);
    // Neither the refused texts nor the refused files were counted as a message.
    EXPECT_EQ(m_App->m_TotalSpamMessages + m_App->m_TotalGenuineMessages, 0u);
}

TEST_F(CommandExecutionTest, ModeNamesMatchInAnyLetterCaseAndUnknownOnesListTheChoices) {
    const struct {
        const char* property;
        const char* given;
        // The mode value is also the index of its name in the table of names, which the check of
        // the get command uses below.
        int32 mode; // -1: refused
    } cases[] = {
        {"TokenizeMode", "anytext", AnyText},
        {"TokenizeMode", "JUSTHEADER", JustHeader},
        {"TokenizeMode", "wHoLe", Whole},
        {"TokenizeMode", "AnyText ", -1},
        {"TokenizeMode", "", -1},
        {"ScoringMode", "robinson", Robinson},
        {"ScoringMode", "CHISQUARED", ChiSquared},
        {"ScoringMode", "Chi", -1},
    };
    // Names are compared whole, apart from letter case: "AnyText " fails because of its trailing
    // space, "Chi" because a beginning is not enough, and an empty text matches nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.given);
        const bool tokenize = std::string(c.property) == "TokenizeMode";
        // Both enumerations are read as int32 so that one comparison serves them. The value is
        // taken before the request because a refused name must leave the mode of the previous case
        // in force.
        const int32 before = tokenize ? int32(m_App->m_TokenizeMode) : int32(m_App->m_ScoringMode);
        const std::string commandText = "Set " + std::string(c.property) + " \"" + c.given + "\"";
        const BMessage reply = Send(Request(B_SET_PROPERTY, c.property, c.given));
        const int32 after = tokenize ? int32(m_App->m_TokenizeMode) : int32(m_App->m_ScoringMode);
        if (c.mode >= 0) {
            ExpectSucceeded(reply, commandText);
            EXPECT_EQ(after, c.mode);
            const char* canonical =
                tokenize ? g_TokenizeModeNames[c.mode] : g_ScoringModeNames[c.mode];
            // Reading the mode back gives the spelling from the table and not the one that was
            // sent: "wHoLe" is stored as a mode and returned as "Whole".
            EXPECT_STREQ(Send(Request(B_GET_PROPERTY, c.property)).GetString(g_ResultName, ""),
                         canonical);
        } else {
            ExpectFailed(reply, B_BAD_TYPE, commandText,
                         "You used the unrecognized \"" + std::string(c.given) + "\" as a " +
                             (tokenize ? "tokenize" : "scoring") + " mode for the SET " +
                             c.property + " command.  Should be one of: " +
                             (tokenize ? kTokenizeModeList : "Robinson, ChiSquared"));
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(CommandExecutionTest, DataStringsOver1023CharactersAreRefusedBeforeTheCommandIsRecognised) {
    const std::string tooLong(1024, 'a');
    // Get DatabaseFile needs no data and works without it, yet it is refused as well when it
    // carries too much, which shows that the length is checked whatever the command is.
    for (const uint32 command : {B_SET_PROPERTY, B_GET_PROPERTY}) {
        std::string errorOutput;
        const BMessage reply = Send(Request(command, "DatabaseFile", tooLong), &errorOutput);
        // The request is turned down before a command text is made for it, so this reply is
        // checked field by field and not with ExpectFailed.
        ExpectNotClaimed(reply);
        const std::string message =
            "\"data\" string of a scripting message is too long, for SET DatabaseFile action";
        EXPECT_EQ(reply.GetInt32("error", 0), B_NAME_TOO_LONG);
        EXPECT_EQ(std::string(reply.GetString("message", "")), message);
        EXPECT_EQ(errorOutput, ErrorLine(message, B_NAME_TOO_LONG));
    }
    // The text was too long to become the new path, so the name of the database is still the
    // default one.
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), DefaultDatabasePath());

    // 1023 characters are taken, and the text that quotes them is whole.
    const std::string longest(1023, 'b');
    ExpectFailed(Send(Request(B_SET_PROPERTY, "TokenizeMode", longest)), B_BAD_TYPE,
                 "Set TokenizeMode \"" + longest + "\"",
                 "You used the unrecognized \"" + longest +
                     "\" as a tokenize mode for the SET TokenizeMode command.  Should be one of: " +
                     kTokenizeModeList);
}

TEST_F(CommandExecutionTest, MessageTextsOfSeveralMegabytesAreTakenWhole) {
    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    std::string text = "Subject: a long one\n\n";
    // The number wraps at 5000, so the text grows past 4 MB, about a hundred thousand lines, while
    // its vocabulary stays at word0 to word4999 and a few filler words.
    for (int i = 0; text.size() < 4 * 1024 * 1024; i++)
        text += "word" + std::to_string(i % 5000) + " filler text of a long message\n";

    const BMessage evaluated = Send(Request(B_SET_PROPERTY, "EvaluateString", text));
    // The command text quotes the whole argument, so this comparison covers several megabytes in
    // the reply as well as in the request.
    ExpectSucceeded(evaluated, "Set EvaluateString \"" + text + "\"");
    EXPECT_TRUE(evaluated.HasFloat(g_ResultName));
    EXPECT_TRUE(evaluated.HasString("words"));

    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "GenuineString", text)),
                    "Set GenuineString \"" + text + "\"");
    // The same text was evaluated before it was trained, so a total of 1 also shows that
    // evaluating does not count a message.
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 1u);
    // The 5000 numbered words and the filler words together exceed this bound.
    EXPECT_GT(m_App->m_WordCount, 5000u) << "the words at the end were counted too";
}

TEST_F(CommandExecutionTest, OldestOfADatabaseWithoutWordsIsMinusOne) {
    // The message totals are not zero, so the -1 below follows from the lack of words and not from
    // an unused database.
    WriteWholeFile(DefaultDatabasePath(), DatabaseHeader(2, 1));
    const BMessage reply = Send(Request(B_GET_PROPERTY, "Oldest"));
    ExpectSucceeded(reply, "Get Oldest");
    // The fallback is 0 here because -1 is the expected value and must come from the reply itself.
    EXPECT_EQ(reply.GetInt32(g_ResultName, 0), -1);
}

// The database is read when a command first needs its contents. The name alone does not need them,
// so the word map stays empty until the count is asked for.
TEST_F(CommandExecutionTest, GetDatabaseFileDoesNotLoadTheDatabaseButCountDoes) {
    WriteWholeFile(DefaultDatabasePath(), DatabaseHeader(1, 1) + "alpha\t0\t1\t0\nbeta\t1\t0\t1\n");
    Send(Request(B_GET_PROPERTY, "DatabaseFile"));
    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_EQ(Send(Request(B_COUNT_PROPERTIES, "DatabaseFile")).GetInt32(g_ResultName, 0), 2);
    EXPECT_EQ(m_App->m_WordMap.size(), 2u);
}

TEST_F(CommandExecutionTest, CommandsThatNeedTheWordsFailWithTheLoadersStatusAndText) {
    const std::string path = DefaultDatabasePath();
    const std::string cantOpen = "Can't open database file \"" + path + "\" for reading";
    const std::string badHeader = "Can't read first line of database file \"" + path +
                                  "\", expected it to start with \"Spam Database File\"";
    const struct {
        const char* content; // null: no file
        status_t status;
        // A reference to the strings built above, which outlive this table.
        const std::string& message;
    } files[] = {
        {nullptr, B_ENTRY_NOT_FOUND, cantOpen},
        {"Not a database\n", B_ERROR, badHeader},
    };
    // Counting, reading, purging, training and evaluating are each represented, since they all
    // have to pass on the loader's status and text unchanged.
    const struct {
        uint32 command;
        const char* property;
        Data data;
        std::string commandText;
    } commands[] = {
        {B_COUNT_PROPERTIES, "DatabaseFile", {}, "Count DatabaseFile"},
        {B_COUNT_PROPERTIES, "Genuine", {}, "Count Genuine"},
        {B_GET_PROPERTY, "Oldest", {}, "Get Oldest"},
        {B_EXECUTE_PROPERTY, "Purge", {}, "Execute Purge"},
        {B_SET_PROPERTY, "SpamString", std::string("Subject: x"), "Set SpamString \"Subject: x\""},
        {B_SET_PROPERTY, "EvaluateString", std::string("Subject: x"),
         "Set EvaluateString \"Subject: x\""},
    };
    // Both rounds use the same application. The second expects another status than the first, so a
    // failed load must not be remembered: the file has to be tried again for each command.
    for (const auto& file : files) {
        // Removing a file that is not there is no error, so the first round, which starts without
        // one, needs no special case.
        std::filesystem::remove(path);
        if (file.content != nullptr)
            WriteWholeFile(path, file.content);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.commandText + (file.content != nullptr ? " on a bad file" : ""));
            ExpectFailed(Send(RequestWith(c.command, c.property, c.data)), file.status,
                         c.commandText, file.message);
        }
    }
    // The training command failed before it counted its message.
    EXPECT_EQ(m_App->m_TotalSpamMessages, 0u);
}

TEST_F(CommandExecutionTest, ANewDatabasePathIsNormalisedAndTheOldDatabaseSavedFirst) {
    // Leaves words in memory that are not on the disk, so that the switch has something to save.
    TrainSpamString();
    // Remembered now because the switch empties the store; the count is compared again after
    // switching back.
    const uint32 words = m_App->m_WordCount;
    // The directory must exist for the path through "sub/.." to resolve.
    std::filesystem::create_directories(m_Home.Path("sub"));
    const std::string given = m_Home.Path("sub/../New Database");

    // The command text repeats the path as it was given, while the stored name is the cleaned one,
    // so "sub/../New Database" becomes "New Database" in the home directory.
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "DatabaseFile", given)),
                    "Set DatabaseFile \"" + given + "\"");
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), m_Home.Path("New Database"));
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
    // A line break before and a tab after the word match a whole entry of the file, so a longer
    // word that contains "cheap" would not do.
    EXPECT_NE(ReadWholeFile(DefaultDatabasePath()).find("\ncheap\t"), std::string::npos)
        << "the old database was written before the switch";
    // The store is emptied by the switch, and the new file is not created, so nothing of the old
    // words can end up under the new name.
    EXPECT_EQ(m_App->m_WordCount, 0u);
    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_EQ(m_App->m_TotalSpamMessages, 0u);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);

    // Switching back reads the saved words again.
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "DatabaseFile", DefaultDatabasePath())),
                    "Set DatabaseFile \"" + DefaultDatabasePath() + "\"");
    // Changing the name does not show that the words are back; the count makes the application
    // load the file and must find as many as before.
    EXPECT_EQ(Send(Request(B_COUNT_PROPERTIES, "DatabaseFile")).GetInt32(g_ResultName, 0),
              int32(words));
    EXPECT_FALSE(FileExists(m_Home.Path("New Database"))) << "nothing changed there";
}

TEST_F(CommandExecutionTest, ARelativeDatabasePathIsMadeAbsoluteAgainstTheCurrentDirectory) {
    // The current directory belongs to the whole process, so it is kept here and put back as soon
    // as the command has answered, before the checks.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Home.Root());
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "DatabaseFile", "./Relative Database")),
                    "Set DatabaseFile \"./Relative Database\"");
    std::filesystem::current_path(previous);
    // The home directory may be reached through a symbolic link, whereas the current directory is
    // reported with links resolved. Hence the expected path is made canonical first.
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()),
              std::filesystem::canonical(m_Home.Root()).string() + "/Relative Database");
}

TEST_F(CommandExecutionTest, ADatabasePathWithoutItsParentDirectoryChangesNothing) {
    // Unsaved words are needed here to show that a refused path does not trigger the save that a
    // valid one does.
    TrainSpamString();
    const uint32 words = m_App->m_WordCount;
    const std::string given = m_Home.Path("missing/Database");
    const std::string message =
        "New database path name of \"" + given + "\" is invalid (parent directories must exist)";
    // The path is checked before the old database is saved or emptied, so name, words and the
    // changed mark all survive the refusal.
    ExpectFailed(Send(Request(B_SET_PROPERTY, "DatabaseFile", given)), B_ENTRY_NOT_FOUND,
                 "Set DatabaseFile \"" + given + "\"", message);
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), DefaultDatabasePath());
    EXPECT_EQ(m_App->m_WordCount, words);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged) << "not saved either";
    EXPECT_EQ(ReadWholeFile(DefaultDatabasePath()).find("\ncheap\t"), std::string::npos);

    // An empty path gets the same text but another status, B_BAD_VALUE, because there is no parent
    // directory to look for.
    ExpectFailed(Send(Request(B_SET_PROPERTY, "DatabaseFile", "")), B_BAD_VALUE,
                 "Set DatabaseFile \"\"",
                 "New database path name of \"\" is invalid (parent directories must exist)");
}

TEST_F(CommandExecutionTest, ALongLeafNameIsCutToLeaveRoomForTheBackupSuffix) {
    const struct {
        size_t length;
        // At most 245 characters are kept, which with the 9 of ".backup 0" makes 254 and stays
        // within the 255 that common file systems allow for a name. Lengths 246 and 245 test both
        // sides of the limit.
        size_t kept;
    } cases[] = {{300, 245}, {246, 245}, {245, 245}, {10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string leaf(c.length, 'x');
        // The command text still shows the full leaf; the cut affects the stored name alone.
        ExpectSucceeded(Send(Request(B_SET_PROPERTY, "DatabaseFile", m_Home.Path(leaf))),
                        "Set DatabaseFile \"" + m_Home.Path(leaf) + "\"");
        EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()),
                  m_Home.Path(std::string(c.kept, 'x')));
    }
    // A database under the cut name keeps its backups.
    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    // The second creation finds the file of the first one in its place and keeps it as a backup.
    ExpectSucceeded(Send(Request(B_CREATE_PROPERTY, "DatabaseFile")), "Create DatabaseFile");
    // The name in force is the one from the last case, ten times x, so the backup is expected
    // beside it.
    EXPECT_TRUE(FileExists(m_Home.Path(std::string(10, 'x') + ".backup 0")));
}

TEST_F(CommandExecutionTest, AFailedSaveKeepsTheOldDatabaseNameAndWords) {
    TrainSpamString();
    // Comes after the training, because creating a database under this name would fail.
    PointDatabaseIntoMissingDirectory();
    const std::string old = m_Home.Path("gone/Database");
    const uint32 words = m_App->m_WordCount;
    const std::string next = m_Home.Path("Next Database");

    const BMessage reply = Send(Request(B_SET_PROPERTY, "DatabaseFile", next));
    EXPECT_EQ(CommandText(reply), "Set DatabaseFile \"" + next + "\"");
    // The exact status of the save is left open here; the reset below is then held to the same
    // one.
    EXPECT_NE(reply.GetInt32("error", B_OK), B_OK);
    // The message must name the old file, the one that could not be written, and not the new one
    // that was asked for.
    EXPECT_NE(std::string(reply.GetString("message", "")).find(old), std::string::npos)
        << "the save's own text";
    // The save comes before the change of name and the emptying of the store, so its failure
    // leaves the words in memory and still marked as unsaved.
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), old);
    EXPECT_EQ(m_App->m_WordCount, words);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    // Reset would move to the default name: it fails the same way.
    Send(Request(B_SET_PROPERTY, "PurgeAge", int32(5)));
    const BMessage reset = Send(Request(B_EXECUTE_PROPERTY, "ResetToDefaults"));
    EXPECT_EQ(reset.GetInt32("error", B_OK), reply.GetInt32("error", B_OK));
    EXPECT_EQ(std::string(reset.GetString("message", "")), reply.GetString("message", ""));
    EXPECT_EQ(m_App->m_PurgeAge, 5u) << "nothing was reset";
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), old);
    EXPECT_EQ(m_App->m_WordCount, words);
    ASSERT_TRUE(m_App->Lock());
    m_App->m_DatabaseHasChanged = false; // there is nowhere to save it at the end
    m_App->Unlock();
}

TEST_F(CommandExecutionTest, ResetToDefaultsSavesAndEmptiesTheStoreOnlyWhenTheNameChanges) {
    const std::string other = m_Home.Path("Other Database");
    // The name is changed before the training so that the words belong to a database other than
    // the default one, which the reset then has to leave.
    Send(Request(B_SET_PROPERTY, "DatabaseFile", other));
    TrainSpamString();
    Send(Request(B_SET_PROPERTY, "PurgeAge", int32(5)));
    Send(Request(B_SET_PROPERTY, "TokenizeMode", "Whole"));

    ExpectSucceeded(Send(Request(B_EXECUTE_PROPERTY, "ResetToDefaults")),
                    "Execute ResetToDefaults");
    // The words went to the file they belonged to, before the name returned to the default.
    EXPECT_NE(ReadWholeFile(other).find("\ncheap\t"), std::string::npos);
    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()), DefaultDatabasePath());
    EXPECT_EQ(m_App->m_PurgeAge, 2000u);
    EXPECT_EQ(m_App->m_TokenizeMode, AnyTextAndHeader);
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);

    // Under the default name already: the words stay in memory, unsaved.
    TrainSpamString();
    const uint32 words = m_App->m_WordCount;
    // The name does not change this time, so there is no switch: the store is neither written nor
    // emptied, although the settings are reset again.
    ExpectSucceeded(Send(Request(B_EXECUTE_PROPERTY, "ResetToDefaults")),
                    "Execute ResetToDefaults");
    EXPECT_EQ(m_App->m_WordCount, words);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);
    EXPECT_EQ(ReadWholeFile(DefaultDatabasePath()).find("\ncheap\t"), std::string::npos);
}

// A countdown of 0 or more is running and -1 means none. A command ends a running one and says so,
// stays silent if there is none, and in command line mode leaves even a running one alone, so 4
// stays 4.
TEST_F(CommandExecutionTest, ACommandStopsTheQuitCountdownExceptInCommandLineMode) {
    const struct {
        bool commandLineMode;
        int32 before;
        int32 after;
        bool announced;
    } cases[] = {
        {false, 10, -1, true}, {false, 0, -1, true}, {false, -1, -1, false},
        {true, 0, 0, false},   {true, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "command line " << c.commandLineMode << ", countdown " << c.before);
        // Both globals are set directly before each request, so no case depends on what the one
        // before it left behind.
        g_CommandLineMode = c.commandLineMode;
        g_QuitCountdown = c.before;
        std::string errorOutput;
        ExpectSucceeded(Send(Request(B_GET_PROPERTY, "PurgeAge"), &errorOutput), "Get PurgeAge");
        EXPECT_EQ(g_QuitCountdown, c.after);
        EXPECT_EQ(errorOutput, c.announced
                                   ? "Quit countdown aborted due to a scripting command arriving.\n"
                                   : "");
    }
    // The last case leaves 4 in the global, which outlives this test, so the countdown is switched
    // off again.
    g_QuitCountdown = -1;
}

// ProcessScriptingMessage called the way the dispatcher calls it, with rows
// that the table does not have, while a sender waits for the reply.
class CraftedRowTest : public CWKAppTest {
protected:
    // Sends the request from a second thread, takes it out of the application's queue by hand and
    // runs the handler on it with the given row. The thread is needed because SendMessage with a
    // reply blocks until the answer comes, and that answer is produced here.
    BMessage Process(BMessage request, property_info row) {
        BMessage reply;
        std::thread sender(
            [&] { EXPECT_EQ(BMessenger(m_App.get()).SendMessage(&request, &reply), B_OK); });
        // The wait has a time limit, and without a message the pointer stays null and the handler
        // is not called.
        std::unique_ptr<BMessage> delivered(m_App->MessageQueue()->WaitForMessage(10000000));
        if (delivered != nullptr) {
            m_App->Lock();
            m_App->ProcessScriptingMessage(delivered.get(), &row);
            m_App->Unlock();
        }
        // Deleted before the join on purpose: a message that is destroyed without having been
        // answered releases its waiting sender with a default reply. Were it kept, a handler that
        // sent nothing would leave the join waiting for good.
        delivered.reset();
        // The thread writes into the local reply and reads the local request, so it must end
        // before the function returns.
        sender.join();
        return reply;
    }

    static property_info Row(const char* name, uint32 command, uint32 number) {
        // The zeros matter: the lists of commands and specifiers end at the first zero entry, so
        // each list of this row holds exactly one.
        property_info row{};
        row.name = name;
        row.commands[0] = command;
        row.specifiers[0] = B_DIRECT_SPECIFIER;
        // The handler picks the property by this number, not by the name, so a test can combine a
        // name with any number.
        row.extra_data = number;
        return row;
    }
};

TEST_F(CraftedRowTest, RowsOutsideTheTableFailWithTheirBugTexts) {
    const uint32 unknownCode = FourCC('P', 'X', 'Y', 'Z');
    const BMessage unknown =
        Process(Request(unknownCode, "Flush"), Row("Flush", unknownCode, PN_FLUSH));
    // With an unknown action code no command text can be made, so the reply is checked by its
    // fields. The name "Flush" and its number are valid, which leaves the code as the sole cause.
    ExpectNotClaimed(unknown);
    EXPECT_EQ(unknown.GetInt32("error", 0), B_ERROR);
    EXPECT_EQ(std::string(unknown.GetString("message", "")),
              "Bug: scripting command for \"Flush\" has an unknown action code " +
                  std::to_string(int32(unknownCode)));

    // The number 19 is the first one past the valid range of 0 to 18, while the action code is a
    // known one.
    ExpectFailed(
        Process(Request(B_EXECUTE_PROPERTY, "Stray"), Row("Stray", B_EXECUTE_PROPERTY, 19)),
        B_BAD_INDEX, "Execute Stray",
        "Bug!  Unrecognized property identification number 19 (should be between 0 and "
        "18).  Fix the entry in the g_ScriptingPropertyList array!");

    const struct {
        const char* name;
        uint32 command;
        uint32 number;
        const char* commandText;
    } unsupported[] = {
        {"Flush", B_GET_PROPERTY, PN_FLUSH, "Get Flush"},
        {"DatabaseFile", B_EXECUTE_PROPERTY, PN_DATABASE_FILE, "Execute DatabaseFile"},
        {"Spam", B_GET_PROPERTY, PN_SPAM, "Get Spam"},
        {"Oldest", B_SET_PROPERTY, PN_OLDEST, "Set Oldest"},
        {"ScoringMode", B_COUNT_PROPERTIES, PN_SCORING_MODE, "Count ScoringMode"},
        {"ClassifierProfile", B_EXECUTE_PROPERTY, PN_CLASSIFIER_PROFILE,
         "Execute ClassifierProfile"},
    };
    for (const auto& c : unsupported) {
        SCOPED_TRACE(c.commandText);
        ExpectFailed(Process(Request(c.command, c.name), Row(c.name, c.command, c.number)),
                     B_BAD_INDEX, c.commandText,
                     "Operation code " + std::to_string(int32(c.command)) +
                         " (get, set, count, etc) unsupported for property " + c.name);
    }
}

TEST_F(CWKAppTest, AReplyThatCannotBeSentIsReportedWithTheCommandText) {
    // Row 17 is the get command of PurgeAge and row 16 the set command, as in the table walk
    // above; the indexes must follow if the rows move.
    property_info* getPurgeAge = &g_ScriptingPropertyList[17];
    property_info* setPurgeAge = &g_ScriptingPropertyList[16];
    // This message is never sent, so nobody waits for an answer to it, and replying to it fails
    // with B_BAD_REPLY.
    BMessage unsent = Request(B_GET_PROPERTY, "PurgeAge");
    testing::internal::CaptureStderr();
    m_App->Lock();
    m_App->ProcessScriptingMessage(&unsent, getPurgeAge);
    m_App->Unlock();
    // With no reply to carry it, the outcome is reported on the error stream, where the command
    // text tells which request it was.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ProcessScriptingMessage failed to send a reply message, code " +
                  std::to_string(B_BAD_REPLY) + " (" + StatusText(B_BAD_REPLY) +
                  ") for Get PurgeAge\n");

    // A bool where an integer is needed makes the command itself fail, which leads to the other
    // way of replying, the one for errors.
    BMessage failing = Request(B_SET_PROPERTY, "PurgeAge", true);
    testing::internal::CaptureStderr();
    m_App->Lock();
    m_App->ProcessScriptingMessage(&failing, setPurgeAge);
    m_App->Unlock();
    const std::string message = "You need to specify a 32 bit integer for the SET PurgeAge command";
    // Two lines in this order: the failure of the command is shown first, and then the failure to
    // send it, so the cause is not lost when the reply is.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ErrorLine(message, B_BAD_TYPE) +
                  "ProcessScriptingMessage failed to send an error message, code " +
                  std::to_string(B_BAD_REPLY) + " (" + StatusText(B_BAD_REPLY) +
                  ") for Set PurgeAge true\n");
}

} // namespace
