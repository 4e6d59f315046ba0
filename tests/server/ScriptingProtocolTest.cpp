// The scripting suite as clients meet it: the property table, which messages
// the application takes as its commands, which it leaves to the platform, and
// the description of the suite.
#include "ScriptingTestFixture.h"

#include <PropertyInfo.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace scripting_test;

namespace {

// The rows, in table order, as property number and commands.
const std::vector<std::pair<PropertyNumbersEnum, std::vector<uint32>>> kRows = {
    {PN_DATABASE_FILE, {B_GET_PROPERTY}},
    {PN_DATABASE_FILE, {B_SET_PROPERTY}},
    {PN_DATABASE_FILE, {B_CREATE_PROPERTY}},
    {PN_DATABASE_FILE, {B_DELETE_PROPERTY}},
    {PN_DATABASE_FILE, {B_COUNT_PROPERTIES}},
    {PN_SPAM, {B_SET_PROPERTY}},
    {PN_SPAM, {B_COUNT_PROPERTIES}},
    {PN_SPAM_STRING, {B_SET_PROPERTY}},
    {PN_GENUINE, {B_SET_PROPERTY}},
    {PN_GENUINE, {B_COUNT_PROPERTIES}},
    {PN_GENUINE_STRING, {B_SET_PROPERTY}},
    {PN_IGNORE_PREVIOUS_CLASSIFICATION, {B_SET_PROPERTY}},
    {PN_IGNORE_PREVIOUS_CLASSIFICATION, {B_GET_PROPERTY}},
    {PN_SERVER_MODE, {B_SET_PROPERTY}},
    {PN_SERVER_MODE, {B_GET_PROPERTY}},
    {PN_FLUSH, {B_EXECUTE_PROPERTY}},
    {PN_PURGE_AGE, {B_SET_PROPERTY}},
    {PN_PURGE_AGE, {B_GET_PROPERTY}},
    {PN_PURGE_POPULARITY, {B_SET_PROPERTY}},
    {PN_PURGE_POPULARITY, {B_GET_PROPERTY}},
    {PN_PURGE, {B_EXECUTE_PROPERTY}},
    {PN_OLDEST, {B_GET_PROPERTY}},
    {PN_EVALUATE, {B_SET_PROPERTY}},
    {PN_EVALUATE_STRING, {B_SET_PROPERTY}},
    {PN_RESET_TO_DEFAULTS, {B_EXECUTE_PROPERTY}},
    {PN_INSTALL_THINGS, {B_EXECUTE_PROPERTY}},
    {PN_TOKENIZE_MODE, {B_SET_PROPERTY}},
    {PN_TOKENIZE_MODE, {B_GET_PROPERTY}},
    {PN_SCORING_MODE, {B_SET_PROPERTY}},
    {PN_SCORING_MODE, {B_GET_PROPERTY}},
    {PN_CLASSIFIER_PROFILE, {B_GET_PROPERTY, B_SET_PROPERTY}},
};

// Every list of a row holds its first entries and then only zeros.
template <size_t N> bool ZerosAfter(const uint32 (&list)[N], size_t used) {
    // The scan starts at the index used, so one helper serves two needs: 0 demands a list of zeros
    // alone, and 2 for a row with two commands leaves entries 0 and 1 to the caller. N comes from
    // the array's own type, which keeps the scan inside the list.
    for (size_t i = used; i < N; i++) {
        if (list[i] != 0)
            return false;
    }
    return true;
}

// Looks at the raw bytes, which covers a whole row or a nested array without naming its fields.
// Null pointers count as zero here, as they are stored that way on the platform.
bool IsAllZero(const void* bytes, size_t size) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; i++) {
        if (byte[i] != 0)
            return false;
    }
    return true;
}

} // namespace

// Compares the table with kRows position by position, so a row that is added, removed or moved
// needs the same change in kRows.
TEST(PropertyTableTest, TheRowsNameTheirPropertyTakeTheirCommandsAndTheDirectSpecifier) {
    // Stops the test on a mismatch, because the loop uses one index for both lists and would
    // otherwise read rows that do not correspond.
    ASSERT_EQ(kRows.size(), size_t(g_ScriptingPropertyRowCount));
    for (size_t i = 0; i < kRows.size(); i++) {
        const property_info& row = g_ScriptingPropertyList[i];
        const auto& [number, commands] = kRows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        // Both sides are character pointers, so this compares addresses and not text. A row must
        // use the entry of g_PropertyNames itself; an equal string written out again would not do.
        EXPECT_EQ(row.name, g_PropertyNames[number]) << "the same pointer";
        EXPECT_EQ(row.extra_data, uint32(number));
        // The sequence counts as well as the content: the PN_CLASSIFIER_PROFILE row has to list
        // B_GET_PROPERTY before B_SET_PROPERTY.
        EXPECT_EQ(std::vector<uint32>(RowCommands(row).begin(), RowCommands(row).end()), commands);
        EXPECT_TRUE(ZerosAfter(row.commands, commands.size()));
        EXPECT_EQ(row.specifiers[0], uint32(B_DIRECT_SPECIFIER));
        EXPECT_TRUE(ZerosAfter(row.specifiers, 1));
        // A null usage has to end the test here, since strlen on the next line would read through
        // it.
        ASSERT_NE(row.usage, nullptr);
        EXPECT_GT(strlen(row.usage), 20u);
        EXPECT_TRUE(ZerosAfter(row.types, 0));
        EXPECT_TRUE(IsAllZero(row.ctypes, sizeof row.ctypes));
        EXPECT_TRUE(ZerosAfter(row._reserved, 0));
    }
    // The entry just past the counted rows is the terminator. Loops that walk the table without
    // the count stop at its null name.
    const property_info& end = g_ScriptingPropertyList[g_ScriptingPropertyRowCount];
    EXPECT_TRUE(IsAllZero(&end, sizeof end));

    EXPECT_STREQ(g_PropertyNames[PN_IGNORE_PREVIOUS_CLASSIFICATION],
                 "IgnorePreviousClassification");
    EXPECT_STREQ(g_SuiteName, "suite/x-vnd.quillmoss.ChaffwickServer");
    EXPECT_STREQ(g_DataName, "data");
    // Rows are picked by position: index 4 is the count command of PN_DATABASE_FILE, and index 28
    // below is the set command of PN_SCORING_MODE. Inserting a row before them shifts both.
    EXPECT_STREQ(g_ScriptingPropertyList[4].usage, "Returns the number of words in the database.");
    const std::string scoring = g_ScriptingPropertyList[28].usage;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(scoring.rfind("Sets the method used for combining the probabilities of individual "
                            "words into an overall score.",
                            0),
              0u);
    for (const char* mention : {"\"Robinson\"", "\"ChiSquared\"", "0.56"})
        EXPECT_NE(scoring.find(mention), std::string::npos) << mention;
}

TEST_F(ScriptingTest, PropertyNamesMatchInAnyLetterCaseAndAreSpelledAsTheRowSpellsThem) {
    for (const char* property : {"DatabaseFile", "databasefile", "DATABASEFILE", "dAtAbAsEfIlE"}) {
        SCOPED_TRACE(property);
        const BMessage reply = Send(Request(B_GET_PROPERTY, property));
        // The reply spells the command as the table does, whatever was sent: a request for
        // "dAtAbAsEfIlE" is answered as "Get DatabaseFile".
        ExpectSucceeded(reply, "Get DatabaseFile");
        EXPECT_EQ(std::string(reply.GetString(g_ResultName, "")), DefaultDatabasePath());
    }
    ExpectSucceeded(Send(Request(B_SET_PROPERTY, "PURGEPOPULARITY", int32(7))),
                    "Set PurgePopularity 7");
    // Send has waited for the reply, so the loop's thread has dealt with the command before this
    // thread reads the field.
    EXPECT_EQ(m_App->m_PurgePopularity, 7u);
}

TEST_F(ScriptingTest, CommandsThatAreNoRowOfTheTableAreLeftToThePlatform) {
    // The first four name a real property with a command it has no row for: Spam can be set and
    // counted but not got, and Oldest can only be got. The last two match no property name, one of
    // them merely because of a space.
    const std::vector<BMessage> requests = {
        Request(B_GET_PROPERTY, "Spam"),           Request(B_SET_PROPERTY, "Oldest", int32(3)),
        Request(B_EXECUTE_PROPERTY, "Evaluate"),   Request(B_DELETE_PROPERTY, "ScoringMode"),
        Request(B_GET_PROPERTY, "NoSuchProperty"), Request(B_GET_PROPERTY, "Database File"),
    };
    for (size_t i = 0; i < requests.size(); i++) {
        SCOPED_TRACE(testing::Message() << "request " << i);
        ExpectNotClaimed(Send(requests[i]));
    }
    // The unclaimed request to set Oldest carried 3, so a value of 3 here would mean that it was
    // carried out after all.
    EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
    EXPECT_FALSE(m_App->m_SettingsHaveChanged);
    // What the platform answers itself is still answered.
    EXPECT_EQ(std::string(Send(Request(B_GET_PROPERTY, "Name")).GetString(g_ResultName, "")),
              g_CWKAppSignature);
}

// The property name and the command are valid in the first two requests, which leaves the form of
// the specifier as the sole reason to refuse them. The third has no specifier and so names no
// property.
TEST_F(ScriptingTest, OnlyADirectSpecifierIsTheSuites) {
    BMessage byIndex(B_GET_PROPERTY);
    byIndex.AddSpecifier("DatabaseFile", int32(0));
    BMessage byName(B_GET_PROPERTY);
    byName.AddSpecifier("DatabaseFile", "Chaffwick Database");
    BMessage withoutSpecifier(B_GET_PROPERTY);
    for (const BMessage* request : {&byIndex, &byName, &withoutSpecifier})
        ExpectNotClaimed(Send(*request));
}

// Calls ResolveSpecifier directly, with no message loop running. Returning the application object
// itself is how it claims a message.
TEST_F(CWKAppTest, ResolveSpecifierClaimsTheEighteenNamesInAnyCaseAndOnlyForDirectSpecifiers) {
    BMessage specifier(B_DIRECT_SPECIFIER);
    for (const char* name : g_PropertyNames) {
        // ToLower and ToUpper change the string they are called on, so each spelling starts from a
        // BString of its own.
        for (BString spelling : {BString(name), BString(name).ToLower(), BString(name).ToUpper()}) {
            // The command is B_GET_PROPERTY for each name, even for Flush, which has only an
            // execute row. The claim therefore depends on the name and the specifier; whether a
            // row exists for the command is settled later.
            BMessage message(B_GET_PROPERTY);
            EXPECT_EQ(m_App->ResolveSpecifier(&message, 0, &specifier, B_DIRECT_SPECIFIER,
                                              spelling.String()),
                      m_App.get())
                << spelling.String();
            EXPECT_NE(m_App->ResolveSpecifier(&message, 0, &specifier, B_INDEX_SPECIFIER,
                                              spelling.String()),
                      m_App.get())
                << spelling.String();
        }
    }
    // "Spams" begins with a real name, so matching a prefix would wrongly claim it.
    BMessage message(B_GET_PROPERTY);
    EXPECT_EQ(m_App->ResolveSpecifier(&message, 0, &specifier, B_DIRECT_SPECIFIER, "Spams"),
              nullptr);
}

TEST_F(ScriptingTest, SupportedSuitesDescribeTheRowsBeforeThePlatformsOwnSuites) {
    const BMessage reply = Send(BMessage(B_GET_SUPPORTED_SUITES));
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
    std::vector<std::string> suites;
    const char* suite;
    for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++)
        suites.push_back(suite);
    // The first and last entries are read next, and they must be two different ones for the order
    // to mean anything.
    ASSERT_GE(suites.size(), 2u);
    EXPECT_EQ(suites[0], g_SuiteName);
    EXPECT_EQ(suites.back(), "suite/vnd.Be-handler") << "the platform's suites follow";

    const void* flat = nullptr;
    ssize_t size = 0;
    // Entry 0 of "messages" belongs to entry 0 of "suites". The pointer leads into the reply's own
    // storage, so the reply has to outlive its use.
    ASSERT_EQ(reply.FindData("messages", B_PROPERTY_INFO_TYPE, 0, &flat, &size), B_OK);
    BPropertyInfo info;
    ASSERT_EQ(info.Unflatten(B_PROPERTY_INFO_TYPE, flat, size), B_OK);
    ASSERT_EQ(info.CountProperties(), g_ScriptingPropertyRowCount);
    for (int32 i = 0; i < g_ScriptingPropertyRowCount; i++) {
        const property_info& described = info.Properties()[i];
        const property_info& row = g_ScriptingPropertyList[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        // Unflattening makes new strings, so the text is compared here, unlike the pointer
        // comparison made on the table itself.
        EXPECT_STREQ(described.name, row.name);
        // Runs over the full array and not just the commands in use, so the zeros after them must
        // survive flattening too.
        for (size_t command = 0; command < std::size(row.commands); command++)
            EXPECT_EQ(described.commands[command], row.commands[command]);
        EXPECT_EQ(described.specifiers[0], uint32(B_DIRECT_SPECIFIER));
        EXPECT_EQ(described.specifiers[1], 0u);
        EXPECT_STREQ(described.usage, row.usage);
        EXPECT_EQ(described.extra_data, row.extra_data);
    }
    EXPECT_EQ(info.CountValues(), 0);
}
