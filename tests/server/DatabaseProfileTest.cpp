// The classifier profile through the running application: the setting, the
// attribute that a database file records it in, and the refusal of a
// database trained with the other profile.
#include "AttributeReading.h"
#include "DatabaseTestFixture.h"
#include "ScriptingTestFixture.h"

#include <Errors.h>
#include <Node.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>

using namespace scripting_test;
using testing_support::RawAttribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Headers, a blank line and a body in one string, so the same text serves as the data of the
// string commands and as the contents of a message file.
constexpr const char* kMail = "From: seller@example.com\n"
                              "Subject: cheap pills\n"
                              "\n"
                              "Buy cheap pills today, cheap prices\n";

// Tests drive the application by scripting messages, then look at the reply, the application's
// fields and the file on disk. Setting the profile or the file name succeeds even when the two
// don't fit together; the mismatch shows at the first command that uses the words. Training
// changes the store in memory, so a test that inspects the file sends Flush first.
class DatabaseProfileTest : public ScriptingTest {
protected:
    // Runs a command that must succeed, keeping its error output quiet.
    void Succeed(BMessage request, const std::string& commandText) {
        std::string errorOutput;
        ExpectSucceeded(Send(std::move(request), &errorOutput), commandText);
    }

    void SetProfile(const char* name) {
        Succeed(Request(B_SET_PROPERTY, "ClassifierProfile", name),
                std::string("Set ClassifierProfile \"") + name + "\"");
    }

    void SetDatabase(const std::string& path) {
        Succeed(Request(B_SET_PROPERTY, "DatabaseFile", path), "Set DatabaseFile \"" + path + "\"");
    }

    void TrainString() {
        Succeed(Request(B_SET_PROPERTY, "SpamString", kMail),
                std::string("Set SpamString \"") + kMail + "\"");
    }

    void Flush() { Succeed(Request(B_EXECUTE_PROPERTY, "Flush"), "Execute Flush"); }

    // Gives the attribute's raw bytes, with the terminating null, or nullopt when the file has no
    // such attribute.
    std::optional<std::string> Profile(const std::string& path) const {
        return RawAttribute(path, "Chaffwick:Profile");
    }

    // Builds the complete expected message. The order of the names matters: first the profile the
    // file was trained with, then the one now set.
    std::string Refusal(const std::string& path, const char* trained, const char* current) const {
        return "Database file \"" + path + "\" was trained with the classifier profile \"" +
               trained + "\", not with the current profile \"" + current +
               "\"; set ClassifierProfile back to \"" + trained +
               "\", or create a new database file for \"" + current + "\"";
    }
};

TEST_F(DatabaseProfileTest, TheProfileIsGotAndSetByNameInAnyLetterCaseAndResetToClassic) {
    EXPECT_STREQ(Send(Request(B_GET_PROPERTY, "ClassifierProfile")).GetString(g_ResultName, ""),
                 "Classic");
    // The property name is expected back in its proper spelling, the value just as it was sent.
    Succeed(Request(B_SET_PROPERTY, "classifierprofile", "pRECISE"),
            "Set ClassifierProfile \"pRECISE\"");
    EXPECT_EQ(m_App->m_ClassifierProfile, Precise);
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
    EXPECT_STREQ(Send(Request(B_GET_PROPERTY, "ClassifierProfile")).GetString(g_ResultName, ""),
                 "Precise");
    Succeed(Request(B_EXECUTE_PROPERTY, "ResetToDefaults"), "Execute ResetToDefaults");
    EXPECT_EQ(m_App->m_ClassifierProfile, Classic);
}

// Classic's files stay as they always were; another profile's carry its
// name, from the create on, and so do their backups.
TEST_F(DatabaseProfileTest, ADatabaseRecordsItsProfileOnlyWhenItIsNotClassic) {
    const std::string classic = m_Home.Path("classic.db");
    SetDatabase(classic);
    Succeed(Request(B_CREATE_PROPERTY, "DatabaseFile"), "Create DatabaseFile");
    TrainString();
    Flush();
    EXPECT_EQ(Profile(classic), std::nullopt);

    const std::string precise = m_Home.Path("precise.db");
    SetProfile("Precise");
    SetDatabase(precise);
    Succeed(Request(B_CREATE_PROPERTY, "DatabaseFile"), "Create DatabaseFile");
    type_code type = 0;
    // No Flush comes before this check, so the create itself must have written the attribute. The
    // length 8 is the seven letters of Precise plus the null; a plain string literal would compare
    // as 7 bytes and fail.
    EXPECT_EQ(RawAttribute(precise, "Chaffwick:Profile", &type), std::string("Precise", 8));
    EXPECT_EQ(type, B_STRING_TYPE);
    TrainString();
    Flush();
    EXPECT_EQ(Profile(precise), std::string("Precise", 8));
    // The Flush replaced the file that the create made, and backup 0 holds that earlier state, so
    // the backup needs the attribute as well.
    EXPECT_EQ(Profile(precise + ".backup 0"), std::string("Precise", 8));
}

// A file of the time before profiles is Classic's: under Precise every
// command that reads or changes its words is refused, and neither the
// database nor the message files change.
TEST_F(DatabaseProfileTest, ADatabaseOfTheOtherProfileIsRefusedAndNothingChanges) {
    const std::string database = m_Home.Path("old.db");
    // Columns are word, age, genuine count and spam count: pills has age 1, no genuine and one
    // spam. The totals must not be zero, because a database without messages would be taken over
    // by the current profile instead of refused. The file gets no profile attribute, which makes
    // it Classic's.
    const std::string contents = DatabaseHeader(1, 1) + "cheap\t0\t1\t1\npills\t1\t0\t1\n";
    WriteWholeFile(database, contents);
    const std::string mail = m_Home.Path("mail.eml");
    WriteWholeFile(mail, kMail);
    SetDatabase(database);
    SetProfile("Precise");

    const std::string quotedMail = "\"" + mail + "\"";
    const std::string quotedText = std::string("\"") + kMail + "\"";
    const struct {
        uint32 command;
        const char* property;
        // Empty for Purge, which takes no data; the request is then built without any.
        std::optional<std::string> data;
        std::string commandText;
    } refused[] = {
        {B_SET_PROPERTY, "Spam", mail, "Set Spam " + quotedMail},
        {B_SET_PROPERTY, "Genuine", mail, "Set Genuine " + quotedMail},
        {B_SET_PROPERTY, "SpamString", kMail, "Set SpamString " + quotedText},
        {B_SET_PROPERTY, "GenuineString", kMail, "Set GenuineString " + quotedText},
        {B_SET_PROPERTY, "Evaluate", mail, "Set Evaluate " + quotedMail},
        {B_SET_PROPERTY, "EvaluateString", kMail, "Set EvaluateString " + quotedText},
        {B_EXECUTE_PROPERTY, "Purge", std::nullopt, "Execute Purge"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.commandText);
        BMessage request =
            c.data ? Request(c.command, c.property, *c.data) : Request(c.command, c.property);
        std::string errorOutput;
        ExpectFailed(Send(std::move(request), &errorOutput), B_MISMATCHED_VALUES, c.commandText,
                     Refusal(database, "Classic", "Precise"));
    }
    // The count of messages is still answered under the wrong profile. It must equal the header's
    // spam total of 1, as none of the refused training commands may have added to it; the default
    // -1 makes a reply without a result fail.
    EXPECT_EQ(Send(Request(B_COUNT_PROPERTIES, "Spam")).GetInt32(g_ResultName, -1), 1);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
    // With the changed flag still false, a save has nothing to write, and the file must keep its
    // exact contents.
    Flush();
    EXPECT_EQ(ReadWholeFile(database), contents);
    EXPECT_EQ(RawAttribute(mail, "MAIL:classification"), std::nullopt);
    EXPECT_EQ(RawAttribute(mail, "MAIL:ratio_spam"), std::nullopt);

    SetProfile("Classic");
    TrainString();
    // Setting the profile back is enough to go on: the header's one spam message plus this one
    // make 2.
    EXPECT_EQ(m_App->m_TotalSpamMessages, 2u);
}

// A database without messages is no one's yet: the first training under a
// profile makes it that profile's.
TEST_F(DatabaseProfileTest, AnEmptyDatabaseBecomesTheCurrentProfiles) {
    const std::string database = m_Home.Path("empty.db");
    WriteWholeFile(database, DatabaseHeader(0, 0));
    SetDatabase(database);
    SetProfile("Precise");
    TrainString();
    Flush();
    EXPECT_EQ(Profile(database), std::string("Precise", 8));

    // The file now holds one spam message trained under Precise, so the same command that just
    // worked is refused under Classic.
    SetProfile("Classic");
    std::string errorOutput;
    ExpectFailed(Send(Request(B_SET_PROPERTY, "SpamString", kMail), &errorOutput),
                 B_MISMATCHED_VALUES, std::string("Set SpamString \"") + kMail + "\"",
                 Refusal(database, "Precise", "Classic"));
}

// Each file is read with its own profile when the database file changes.
TEST_F(DatabaseProfileTest, ChangingTheDatabaseFileChecksTheNewFilesProfile) {
    const std::string precise = m_Home.Path("precise.db");
    SetProfile("Precise");
    SetDatabase(precise);
    Succeed(Request(B_CREATE_PROPERTY, "DatabaseFile"), "Create DatabaseFile");
    TrainString();
    // The profile changes while the training for precise.db is still unflushed. That file must
    // nevertheless count as Precise's when it is opened again below.
    SetProfile("Classic");
    const std::string classic = m_Home.Path("classic.db");
    SetDatabase(classic);
    Succeed(Request(B_CREATE_PROPERTY, "DatabaseFile"), "Create DatabaseFile");
    TrainString();

    SetDatabase(precise);
    std::string errorOutput;
    ExpectFailed(Send(Request(B_SET_PROPERTY, "SpamString", kMail), &errorOutput),
                 B_MISMATCHED_VALUES, std::string("Set SpamString \"") + kMail + "\"",
                 Refusal(precise, "Precise", "Classic"));
    SetDatabase(classic);
    TrainString();
    // One message from before the switch and one from now. The first was never flushed by the
    // test, so the total is 2 only if it survived the move to precise.db and back.
    EXPECT_EQ(m_App->m_TotalSpamMessages, 2u);
}

// ramfs keeps no attributes at all. The words are saved, the failure is
// reported as the file type's is, and the file then reads as Classic's.
TEST_F(DatabaseProfileTest, OnAVolumeWithoutAttributesTheWordsAreSavedAndTheFailureReported) {
    const std::string folder = m_Home.Path("plain");
    std::filesystem::create_directories(folder);
    // Mounting needs privileges that a test run may lack. The skip leaves the test here, before
    // there is anything to unmount.
    if (mount("ramfs", folder.c_str(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting a volume is not allowed here";
    const std::string database = folder + "/words.db";
    SetProfile("Precise");
    SetDatabase(database);
    std::string errorOutput;
    const BMessage reply = Send(Request(B_CREATE_PROPERTY, "DatabaseFile"), &errorOutput);
    // The default B_OK makes a reply without an error field fail this check.
    EXPECT_NE(reply.GetInt32("error", B_OK), B_OK);
    EXPECT_EQ(std::string(reply.GetString("message", "")),
              "Unable to set attributes (file type) of database file \"" + database + "\"");
    EXPECT_EQ(ReadWholeFile(database).rfind("Spam Database File", 0), 0u);
    EXPECT_EQ(Profile(database), std::nullopt);
    // The store stays unsaved; the application lets go of the volume.
    StopLoop();
    // Clearing the flag keeps the application's destructor from trying the save again. The lock
    // file lies beside the database on this volume, so it is released before the unmount;
    // MNT_DETACH takes the folder out of the tree even if something still uses it.
    m_App->m_DatabaseHasChanged = false;
    m_App->ReleaseDatabaseLock();
    umount2(folder.c_str(), MNT_DETACH);
}

TEST_F(DatabaseProfileTest, AProfileThatThisProgramDoesNotKnowIsNotRead) {
    const std::string database = m_Home.Path("future.db");
    WriteWholeFile(database, DatabaseHeader(1, 0) + "lunch\t0\t1\t0\n");
    BNode node(database.c_str());
    const BString future("Fancy");
    // The attribute goes onto a file that already exists, and with a total of one message the
    // database isn't an empty one that any profile may take.
    ASSERT_EQ(node.WriteAttrString("Chaffwick:Profile", &future), B_OK);
    SetDatabase(database);
    std::string errorOutput;
    // Counting the words makes the application read the file. An unknown name gives B_BAD_VALUE,
    // unlike the B_MISMATCHED_VALUES for a known but different profile, and lunch must not reach
    // the store.
    ExpectFailed(Send(Request(B_COUNT_PROPERTIES, "DatabaseFile"), &errorOutput), B_BAD_VALUE,
                 "Count DatabaseFile",
                 "Database file \"" + database +
                     "\" was trained with the classifier profile \"Fancy\", which this program "
                     "does not know");
    EXPECT_EQ(m_App->m_WordCount, 0u);
}

} // namespace
