// The MIME database behind BMimeType: the platform's own e-mail type, types
// and their entries, sniffer rules, damaged records, and what the database
// publishes to the desktop (the shared MIME package and desktop entries).
#include "TestEnvironment.h"

#include <Application.h>
#include <DesktopEntry.h>
#include <Message.h>
#include <MimeType.h>
#include <SharedMimeInfo.h>
#include <SnifferRule.h>
#include <String.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::ScopedVariable;
using testing_support::TemporaryHome;
using testing_support::WriteWholeFile;

namespace {

// Runs BMimeType against a database that keeps one record file per type in a temporary data
// folder, and checks both the returned values and the files left on disk. Setters and Delete
// change a record and then bring the published files up to date: a package of the types that have
// a sniffer rule and a preferred application, and a desktop entry for the running application.
// Tests that expect an entry therefore create a BApplication before they set up types. Rule
// parsing and the text of both published files are also checked directly through BPrivate
// functions.
constexpr const char* kDatabaseType = "text/x-vnd.test-database";
// The part after "x-vnd." names the desktop file, so EntryPath() has to change along with this
// signature.
constexpr const char* kAppSignature = "application/x-vnd.chaffwick-mime-test";

// gtest builds a new fixture for each test, so each one starts with an empty home and a database
// that holds nothing but the seeded text/x-email.
class MimeDatabaseTest : public ::testing::Test {
protected:
    std::string DatabaseDir() const { return m_Home.DataDir() + "/Chaffwick/mime"; }
    std::string PackagePath() const { return m_Home.DataDir() + "/mime/packages/Chaffwick.xml"; }
    std::string EntryPath() const {
        return m_Home.DataDir() + "/applications/chaffwick-mime-test.desktop";
    }

    // A fake update-mime-database first on the PATH, which records each
    // call's arguments as a line of Calls().
    void UseFakeUpdateProgram() {
        const std::string bin = m_Home.Path("bin");
        std::filesystem::create_directories(bin);
        // PATH is set to this one folder, so the script relies on sh by its full path and on the
        // built-in echo. Appending with >> keeps one line per run, which lets a test count the
        // runs.
        WriteWholeFile(bin + "/update-mime-database",
                       "#!/bin/sh\necho \"$@\" >> \"" + m_Home.Path("calls") + "\"\n");
        // A plain written file lacks the execute bit, without which a search of the PATH would not
        // run it.
        chmod((bin + "/update-mime-database").c_str(), 0755);
        m_Path.emplace("PATH", bin);
    }
    std::string Calls() const { return ReadWholeFile(m_Home.Path("calls")); }

    // A type with everything that publishing needs.
    void InstallPublishedType(const char* type, const char* description, const char* rule) {
        // A failed ASSERT leaves only this method, so the calling test carries on with a type that
        // is half set up.
        BMimeType mime(type);
        ASSERT_EQ(mime.SetShortDescription(description), B_OK);
        ASSERT_EQ(mime.SetSnifferRule(rule), B_OK);
        // For a new type this is the call that publishes: a description and a rule alone put
        // nothing in the package.
        ASSERT_EQ(mime.SetPreferredApp(kAppSignature), B_OK);
    }

    TemporaryHome m_Home;
    // Empty until UseFakeUpdateProgram() fills it. As a member, the variable outlives that method
    // and lasts as long as the test; declared after m_Home, it is destroyed before the home is.
    std::optional<ScopedVariable> m_Path;
};

// Reads by index until FindString fails, so the items keep their order and a missing field gives
// an empty list.
std::vector<std::string> StringItems(const BMessage& message, const char* field) {
    std::vector<std::string> items;
    const char* item;
    for (int32 i = 0; message.FindString(field, i, &item) == B_OK; i++)
        items.push_back(item);
    return items;
}

// Counts items of whatever type the field has, where StringItems() reads strings only. A missing
// field makes GetInfo fail and counts as 0.
int32 CountItems(const BMessage& message, const char* field) {
    type_code type;
    int32 count = 0;
    return message.GetInfo(field, &type, &count) == B_OK ? count : 0;
}

// Every file below root, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
    std::set<std::string> files;
    // The root has to exist, as this iterator throws when it cannot open the folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), root).string());
    }
    return files;
}

} // namespace

// Nothing is installed beforehand: the first question put to a new database is enough to find the
// seeded type.
TEST_F(MimeDatabaseTest, ANewDatabaseHasTheEmailTypeWithItsAttributes) {
    BMimeType mail("text/x-email");
    ASSERT_TRUE(mail.IsInstalled());
    char description[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(mail.GetShortDescription(description), B_OK);
    EXPECT_STREQ(description, "E-mail");

    BMessage info;
    ASSERT_EQ(mail.GetAttrInfo(&info), B_OK);
    const std::vector<std::string> names = StringItems(info, "attr:name");
    const std::vector<std::string> publicNames = StringItems(info, "attr:public_name");
    // The fields are parallel lists in which item i of each describes attribute i, so each must be
    // as long as the list of names.
    for (const char* field : {"attr:public_name", "attr:type", "attr:viewable", "attr:editable",
                              "attr:width", "attr:alignment", "attr:extra"})
        EXPECT_EQ(CountItems(info, field), int32(names.size())) << field;

    struct Expected {
        const char* name;
        const char* publicName;
        type_code type;
    };
    const Expected expected[] = {
        {"MAIL:from", "From", B_STRING_TYPE},       {"MAIL:to", "To", B_STRING_TYPE},
        {"MAIL:subject", "Subject", B_STRING_TYPE}, {"MAIL:when", "When", B_TIME_TYPE},
        {"MAIL:status", "Status", B_STRING_TYPE},   {"MAIL:flags", "Flags", B_INT32_TYPE},
    };
    for (const Expected& attribute : expected) {
        // Attributes are looked up by name, so their order in the message is free. The position
        // found then picks the matching item out of the other lists.
        auto at = std::find(names.begin(), names.end(), attribute.name);
        ASSERT_NE(at, names.end()) << attribute.name;
        const int32 index = int32(at - names.begin());
        EXPECT_EQ(publicNames[size_t(index)], attribute.publicName);
        int32 type = 0;
        // The message holds the type code as an int32, hence the cast back before the comparison.
        ASSERT_EQ(info.FindInt32("attr:type", index, &type), B_OK);
        EXPECT_EQ(type_code(type), attribute.type) << attribute.name;
    }
}

TEST_F(MimeDatabaseTest, TypesAreInstalledOnceAndStayDeleted) {
    BMimeType type("Application/X-Test");
    EXPECT_FALSE(type.IsInstalled());
    // Deleting what is not installed is an error, not a silent success.
    EXPECT_EQ(type.Delete(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(type.Install(), B_OK);
    EXPECT_TRUE(BMimeType("application/x-test").IsInstalled()); // case does not matter
    // Install() does not overwrite: a second call, here with other capitals, reports the record
    // that is already there.
    EXPECT_EQ(BMimeType("APPLICATION/X-TEST").Install(), B_FILE_EXISTS);
    EXPECT_EQ(BMimeType("application").Install(), B_OK); // a supertype alone
    EXPECT_TRUE(BMimeType("application").IsInstalled());
    EXPECT_EQ(type.Delete(), B_OK);
    EXPECT_FALSE(type.IsInstalled());
    // A supertype has a record of its own, which the deletion of a subtype does not touch.
    EXPECT_TRUE(BMimeType("application").IsInstalled());

    // The longest type string still makes a file name, and so does its
    // record's temporary file.
    const std::string longest = "x/" + std::string(B_MIME_TYPE_LENGTH - 3, 'l');
    // "x/" and B_MIME_TYPE_LENGTH - 3 letters make B_MIME_TYPE_LENGTH - 1 characters, which leaves
    // one for the closing null.
    EXPECT_EQ(BMimeType(longest.c_str()).SetShortDescription("Long"), B_OK);
    EXPECT_TRUE(BMimeType(longest.c_str()).IsInstalled());

    // The platform's own type is seeded once; deleted, it stays deleted.
    EXPECT_EQ(BMimeType("text/x-email").Delete(), B_OK);
    // A new object asks here, so the answer comes from the database, and asking must not seed the
    // type again.
    EXPECT_FALSE(BMimeType("text/x-email").IsInstalled());

    BMimeType unset;
    EXPECT_FALSE(unset.IsInstalled());
    EXPECT_EQ(unset.Install(), B_NO_INIT);
    EXPECT_EQ(unset.Delete(), B_NO_INIT);
    EXPECT_EQ(unset.SetShortDescription("x"), B_NO_INIT);
    BMessage info;
    // A string that is no MIME type leaves the object as unset as the default constructor does, so
    // the error is B_NO_INIT and not B_ENTRY_NOT_FOUND.
    EXPECT_EQ(BMimeType("not a type").GetAttrInfo(&info), B_NO_INIT);
}

TEST_F(MimeDatabaseTest, DescriptionsAndPreferredApplication) {
    BMimeType type("text/x-notes");
    char text[B_MIME_TYPE_LENGTH];
    // The same error covers a type that is not installed, as here, and an installed one without
    // this entry, as further down.
    EXPECT_EQ(type.GetShortDescription(text), B_ENTRY_NOT_FOUND);

    // Setting an entry installs the type.
    ASSERT_EQ(type.SetShortDescription("Notes"), B_OK);
    EXPECT_TRUE(type.IsInstalled());
    ASSERT_EQ(type.SetLongDescription("Notes of a person"), B_OK);
    ASSERT_EQ(type.GetShortDescription(text), B_OK);
    EXPECT_STREQ(text, "Notes");
    ASSERT_EQ(type.GetLongDescription(text), B_OK);
    EXPECT_STREQ(text, "Notes of a person");
    EXPECT_EQ(type.GetShortDescription(nullptr), B_BAD_VALUE);

    // This length and its closing null fill the B_MIME_TYPE_LENGTH buffer exactly; one character
    // more is refused, and the stored text stays as it was.
    const std::string longest(B_MIME_TYPE_LENGTH - 1, 'd');
    EXPECT_EQ(type.SetShortDescription(longest.c_str()), B_OK);
    EXPECT_EQ(type.SetShortDescription((longest + "d").c_str()), B_BAD_VALUE);
    ASSERT_EQ(type.GetShortDescription(text), B_OK);
    EXPECT_EQ(text, longest);
    // A null pointer removes this one entry and succeeds; the type stays installed.
    EXPECT_EQ(type.SetShortDescription(nullptr), B_OK);
    EXPECT_EQ(type.GetShortDescription(text), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(type.GetLongDescription(text), B_OK); // the other entries stay

    EXPECT_EQ(type.GetPreferredApp(text), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(type.SetPreferredApp("application/x-vnd.notes"), B_OK);
    // The setter was called without a verb, so this also shows that B_OPEN is its default.
    ASSERT_EQ(type.GetPreferredApp(text, B_OPEN), B_OK);
    EXPECT_STREQ(text, "application/x-vnd.notes");
    EXPECT_EQ(type.SetPreferredApp("not a signature"), B_BAD_VALUE);
    // No verb but B_OPEN is taken, even with a valid signature, and the getter below is as strict
    // as the setter.
    EXPECT_EQ(type.SetPreferredApp("application/x-vnd.notes", app_verb(1)), B_BAD_VALUE);
    EXPECT_EQ(type.GetPreferredApp(text, app_verb(1)), B_BAD_VALUE);
}

TEST_F(MimeDatabaseTest, AttributeInfoIsKeptWhole) {
    BMimeType type("text/x-notes");
    BMessage info;
    info.AddString("attr:name", "NOTE:author");
    info.AddString("attr:public_name", "Author");
    info.AddInt32("attr:type", int32(B_STRING_TYPE));
    info.AddBool("attr:viewable", true);
    ASSERT_EQ(type.SetAttrInfo(&info), B_OK);

    BMessage read;
    // This stale field shows whether GetAttrInfo() replaces the caller's message or merely adds to
    // it.
    read.AddString("left over", "x");
    ASSERT_EQ(type.GetAttrInfo(&read), B_OK);
    EXPECT_EQ(StringItems(read, "attr:public_name"), std::vector<std::string>{"Author"});
    EXPECT_FALSE(read.HasString("left over"));
    EXPECT_EQ(type.GetAttrInfo(nullptr), B_BAD_VALUE);

    BMimeType bare("text/x-bare");
    ASSERT_EQ(bare.Install(), B_OK);
    // Installed but without attribute info is a success with an empty message, which also clears
    // what the earlier read left there. Only a type that is not installed gives an error.
    ASSERT_EQ(bare.GetAttrInfo(&read), B_OK);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_EQ(BMimeType("text/x-missing").GetAttrInfo(&read), B_ENTRY_NOT_FOUND);
}

TEST_F(MimeDatabaseTest, SnifferRuleSyntax) {
    struct Case {
        const char* rule;
        bool valid;
    };
    // The refused rules each break one point of the syntax. The priority must lie from 0.0 to 1.0,
    // and patterns need quotes or 0x and must sit in parentheses. 'ab' & 'a' fails because the
    // mask is one byte shorter than the pattern, 0x123 because its digits do not pair into bytes,
    // [5:2] because it ends before it starts, and 'x' 'y' because no bar separates the two.
    const Case cases[] = {
        {"1.0 ('Spam Database File')", true},
        {"0.5 (\"GIF8\")", true},
        {".25 [0:32] ('<html' | '<HTML')", true},
        {"1 -i ('abc') [4] (0x0102 & 0xff00)", true},
        {"0.0 ([10] 'a\\'b\\x41\\101' | [2:3] \"x\")", true},
        {"  0.7\t(\n'x'\n)  ", true},
        {"", false},
        {"1.0", false},
        {"1.5 ('x')", false},
        {"-0.1 ('x')", false},
        {"1.0 'x'", false},
        {"1.0 ('x'", false},
        {"1.0 ('x)", false},
        {"1.0 ('')", false},
        {"1.0 ('ab' & 'a')", false},
        {"1.0 (0x123)", false},
        {"1.0 (0x)", false},
        {"1.0 [5:2] ('x')", false},
        {"1.0 [5 ('x')", false},
        {"1.0 ('x' 'y')", false},
        {"1.0 -x ('x')", false},
        {"1.0 (x)", false},
        {"1.0.0 ('x')", false},
    };
    for (const Case& c : cases) {
        BString error;
        EXPECT_EQ(BMimeType::CheckSnifferRule(c.rule, &error),
                  c.valid ? B_OK : B_BAD_MIME_SNIFFER_RULE)
            << c.rule;
        // The error text has to be filled exactly when the rule is refused, and stay empty for a
        // valid one.
        EXPECT_EQ(error.IsEmpty(), c.valid) << c.rule << ": " << error.String();
    }
    EXPECT_EQ(BMimeType::CheckSnifferRule(nullptr, nullptr), B_BAD_VALUE);

    BPrivate::SnifferRule rule;
    ASSERT_EQ(
        BPrivate::ParseSnifferRule("0.5 -i [1:9] ('a\\x41\\101' | [3] 0xff00 & 0x0f0f)", &rule),
        B_OK);
    EXPECT_DOUBLE_EQ(rule.priority, 0.5);
    ASSERT_EQ(rule.expressions.size(), 1u);
    EXPECT_TRUE(rule.expressions[0].ignoreCase);
    ASSERT_EQ(rule.expressions[0].patterns.size(), 2u);
    // \x41 and \101 are both the letter A, in hex and in octal, which gives "aAA". The pattern has
    // no range of its own and so takes 1 to 9 from the expression.
    const BPrivate::SnifferPattern& first = rule.expressions[0].patterns[0];
    EXPECT_EQ(first.bytes, "aAA");
    EXPECT_EQ(first.rangeStart, 1u);
    EXPECT_EQ(first.rangeEnd, 9u);
    const BPrivate::SnifferPattern& second = rule.expressions[0].patterns[1];
    // The length is given because the second byte is zero, where a plain C string would end.
    EXPECT_EQ(second.bytes, std::string("\xff\x00", 2));
    EXPECT_EQ(second.mask, std::string("\x0f\x0f", 2));
    // The pattern's own [3] wins over the expression's [1:9], and a single number is both start
    // and end.
    EXPECT_EQ(second.rangeStart, 3u);
    EXPECT_EQ(second.rangeEnd, 3u);
}

TEST_F(MimeDatabaseTest, ABadSnifferRuleIsRefusedAndNothingStored) {
    BMimeType type("text/x-sniffed");
    EXPECT_EQ(type.SetSnifferRule("1.0 (unquoted)"), B_BAD_MIME_SNIFFER_RULE);
    // Setting an entry normally installs the type, so the rule has to be checked before a record
    // is made.
    EXPECT_FALSE(type.IsInstalled());
    ASSERT_EQ(type.SetSnifferRule("1.0 ('Sniffed')"), B_OK);
    BString rule;
    ASSERT_EQ(type.GetSnifferRule(&rule), B_OK);
    EXPECT_STREQ(rule.String(), "1.0 ('Sniffed')");
    // 2.0 is above the highest priority, and the valid rule stored earlier must survive the
    // refusal.
    EXPECT_EQ(type.SetSnifferRule("2.0 ('Sniffed')"), B_BAD_MIME_SNIFFER_RULE);
    ASSERT_EQ(type.GetSnifferRule(&rule), B_OK);
    EXPECT_STREQ(rule.String(), "1.0 ('Sniffed')");
}

TEST_F(MimeDatabaseTest, TypeStringsStayInsideTheDatabase) {
    // Dots and percent signs are MIME token characters.
    const char* types[] = {"../escape", "x/..", "x/.", "x/%2E", "x/.hidden", "x/a%2Fb"};
    // All types are installed before any is looked up, so two that shared a file would show: if a
    // dot were stored as %2E and the percent sign left alone, "x/." and "x/%2E" would meet, and
    // the second Install() would give B_FILE_EXISTS.
    for (const char* name : types) {
        ASSERT_TRUE(BMimeType::IsValid(name)) << name;
        ASSERT_EQ(BMimeType(name).Install(), B_OK) << name;
    }
    for (const char* name : types)
        EXPECT_TRUE(BMimeType(name).IsInstalled()) << name;
    EXPECT_FALSE(BMimeType("x").IsInstalled()); // not the supertype's record
    // Six types and the two extra files make 8; a smaller number would mean that two types share a
    // record.
    EXPECT_EQ(FilesBelow(m_Home.DataDir() + "/Chaffwick").size(),
              std::size(types) + 2); // and text/x-email, and the lock file
    EXPECT_TRUE(FileExists(m_Home.DataDir() + "/Chaffwick/mime.lock"));
    for (const std::string& file : FilesBelow(DatabaseDir()))
        EXPECT_NE(file.find('/'), std::string::npos) << file; // all one level down
    // This is where "../escape" would land if the type string were used as a path below the mime
    // folder.
    EXPECT_FALSE(FileExists(m_Home.DataDir() + "/Chaffwick/escape"));
}

TEST_F(MimeDatabaseTest, ADamagedRecordIsReportedAndLeftAlone) {
    BMimeType type("text/x-damaged");
    ASSERT_EQ(type.SetShortDescription("Damaged"), B_OK);
    const std::string record = DatabaseDir() + "/text/x-damaged";
    // Kept so that the first damaged version is a real record cut in half, not just foreign bytes.
    const std::string whole = ReadWholeFile(record);
    const std::string damaged[] = {
        whole.substr(0, whole.size() / 2), // cut short
        "not a message at all",
    };
    for (const std::string& bytes : damaged) {
        WriteWholeFile(record, bytes);
        // IsInstalled() goes by the presence of the record and not by whether it can be read.
        EXPECT_TRUE(type.IsInstalled());
        char text[B_MIME_TYPE_LENGTH];
        EXPECT_EQ(type.GetShortDescription(text), B_BAD_DATA);
        // A setter has to read the record before it can change one entry. When that fails it must
        // write nothing, since a fresh record would wipe out the remaining bytes.
        EXPECT_EQ(type.SetLongDescription("x"), B_BAD_DATA);
        EXPECT_EQ(ReadWholeFile(record), bytes);
    }
    // Another type's record under this name is not this type's.
    WriteWholeFile(record, ReadWholeFile(DatabaseDir() + "/text/x-email"));
    char text[B_MIME_TYPE_LENGTH];
    // The e-mail record is well formed, but it belongs to another type, so it counts as damaged
    // under this name.
    EXPECT_EQ(type.GetShortDescription(text), B_BAD_DATA);
    // Delete() does not need a readable record, which leaves a way to get rid of a damaged one.
    EXPECT_EQ(type.Delete(), B_OK);
    EXPECT_FALSE(type.IsInstalled());
}

// Both threads change different entries of one record. A setter keeps the other entries, so
// without a lock around reading and writing, one thread could put back an old copy and lose the
// other's entry.
TEST_F(MimeDatabaseTest, ChangesFromManyThreadsAreAllKept) {
    constexpr int kRounds = 40;
    std::thread first([] {
        BMimeType type("text/x-busy");
        BMessage info;
        info.AddString("attr:name", "attributes");
        for (int i = 0; i < kRounds; i++)
            type.SetAttrInfo(&info);
    });
    std::thread second([] {
        BMimeType type("text/x-busy");
        for (int i = 0; i < kRounds; i++)
            type.SetShortDescription("description");
    });
    first.join();
    second.join();
    BMimeType type("text/x-busy");
    char text[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(type.GetShortDescription(text), B_OK);
    EXPECT_STREQ(text, "description");
    BMessage info;
    ASSERT_EQ(type.GetAttrInfo(&info), B_OK);
    EXPECT_EQ(StringItems(info, "attr:name"), std::vector<std::string>{"attributes"});
    // No file name may begin with a dot, so a temporary file of that form left behind by a write
    // would be noticed here.
    for (const std::string& file : FilesBelow(DatabaseDir()))
        EXPECT_NE(std::filesystem::path(file).filename().string()[0], '.') << file;
}

TEST_F(MimeDatabaseTest, TypesWithRuleAndApplicationArePublished) {
    UseFakeUpdateProgram();
    BMimeType type(kDatabaseType);
    ASSERT_EQ(type.SetShortDescription("Test Database"), B_OK);
    ASSERT_EQ(type.SetSnifferRule("1.0 ('Test Database File')"), B_OK);
    EXPECT_FALSE(FileExists(PackagePath())); // no preferred application yet
    ASSERT_EQ(type.SetPreferredApp(kAppSignature), B_OK);

    // Priority 1.0 becomes 100, and a rule without a range looks at offset 0. The comparison is
    // with the whole file, so it also shows that text/x-email, though in the database, is not
    // published.
    EXPECT_EQ(ReadWholeFile(PackagePath()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-vnd.test-database\">\n"
              "    <comment>Test Database</comment>\n"
              "    <magic priority=\"100\">\n"
              "      <match type=\"string\" offset=\"0\" value=\"Test Database File\"/>\n"
              "    </magic>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    // The program gets one argument, the user's mime folder, and echo ends it with a newline.
    const std::string call = m_Home.DataDir() + "/mime\n";
    EXPECT_EQ(Calls(), call);

    // Unchanged content is not written again, nor the program run.
    ASSERT_EQ(type.SetLongDescription("Not in the package"), B_OK);
    ASSERT_EQ(type.SetPreferredApp(kAppSignature), B_OK);
    EXPECT_EQ(Calls(), call);

    ASSERT_EQ(type.SetShortDescription("Renamed"), B_OK);
    EXPECT_NE(ReadWholeFile(PackagePath()).find("<comment>Renamed</comment>"), std::string::npos);
    // The short description is part of the package, unlike the long one, so this change does cause
    // a second run.
    EXPECT_EQ(Calls(), call + call);

    // No application object: no desktop entry.
    EXPECT_FALSE(FileExists(EntryPath()));

    ASSERT_EQ(type.Delete(), B_OK);
    // With its last type gone the package is removed, not left empty, and the program runs a third
    // time so that the desktop drops the type.
    EXPECT_FALSE(FileExists(PackagePath()));
    EXPECT_EQ(Calls(), call + call + call);
}

TEST_F(MimeDatabaseTest, ThePackageEscapesWhatTypesHold) {
    BPrivate::PublishedType hostile;
    hostile.type = "text/x-a&b'c";
    // Markup characters become entities. The control characters \x01 and \x7f turn into spaces,
    // the stray byte \xff and the noncharacter \xef\xbf\xbf each into U+FFFD (\xef\xbf\xbd), and
    // the tab stays.
    hostile.comment = "</comment><x a=\"1\">&\x01\xff\x7f\xef\xbf\xbf\t"
                      "ok";
    // Once its escapes are read, the pattern is 8 bytes long: three markup characters, a
    // backslash, a null, a newline and the two bytes of an accented letter. The mask has 16 hex
    // digits to match. In the package the last five come out as octal escapes, such as \134 for
    // the backslash.
    hostile.snifferRule = "0.42 [2:8] ('<\"&\\\\\\000\n\xc3\xa9' & 0xffffffffffffffff)";
    BPrivate::PublishedType nested;
    nested.type = "text/x-nested";
    // Expressions must all match, which the package says by nesting. Each alternative of the
    // first, A and B, therefore carries its own copy of the match for C.
    nested.snifferRule = "0.5 ('A' | 'B') [4] ('C')";
    BPrivate::PublishedType caseless;
    caseless.type = "text/x-caseless";
    // A rule that ignores case gives no magic, but the type itself is still listed.
    caseless.snifferRule = "0.5 -i ('A')";
    EXPECT_EQ(BPrivate::SharedMimePackageText({hostile, nested, caseless}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-a&amp;b&apos;c\">\n"
              "    <comment>&lt;/comment&gt;&lt;x a=&quot;1&quot;&gt;&amp; \xef\xbf\xbd "
              "\xef\xbf\xbd\tok"
              "</comment>\n"
              "    <magic priority=\"42\">\n"
              "      <match type=\"string\" offset=\"2:8\" "
              "value=\"&lt;&quot;&amp;\\134\\000\\012\\303\\251\" mask=\"0xffffffffffffffff\"/>\n"
              "    </magic>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"text/x-nested\">\n"
              "    <magic priority=\"50\">\n"
              "      <match type=\"string\" offset=\"0\" value=\"A\">\n"
              "        <match type=\"string\" offset=\"4\" value=\"C\"/>\n"
              "      </match>\n"
              "      <match type=\"string\" offset=\"0\" value=\"B\">\n"
              "        <match type=\"string\" offset=\"4\" value=\"C\"/>\n"
              "      </match>\n"
              "    </magic>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"text/x-caseless\">\n"
              "  </mime-type>\n"
              "</mime-info>\n");

    // Combinations beyond what a magic rule should hold give no magic.
    BPrivate::PublishedType many;
    many.type = "text/x-many";
    many.snifferRule = "0.5";
    // Nine expressions with two patterns each would multiply out to 2^9 = 512 nested combinations.
    for (int i = 0; i < 9; i++)
        many.snifferRule += " ('a' | 'b')";
    EXPECT_EQ(BPrivate::SharedMimePackageText({many}).find("<magic"), std::string::npos);
}

TEST_F(MimeDatabaseTest, UpdateMimeDatabaseAcceptsThePackage) {
    if (access("/usr/bin/update-mime-database", X_OK) != 0)
        GTEST_SKIP() << "update-mime-database is not installed";
    // The real program is wanted here, from the folder checked above, so UseFakeUpdateProgram() is
    // not called.
    ScopedVariable path("PATH", "/usr/bin:/bin");
    InstallPublishedType(kDatabaseType, "Test <Database> & \"more\"",
                         "0.8 [0:4] ('Test\\001\\\\DB')");
    const std::string magic = ReadWholeFile(m_Home.DataDir() + "/mime/magic");
    // The program writes this file from the package; 0.8 has become the 80 in the section's
    // heading.
    EXPECT_NE(magic.find("[80:text/x-vnd.test-database]\n"), std::string::npos);
    // The rule's \001 and doubled backslash have to arrive as single bytes: four letters, \x01,
    // one backslash and two letters make 8.
    EXPECT_NE(magic.find(std::string("Test\x01\\DB", 8)), std::string::npos);
    const std::string described =
        ReadWholeFile(m_Home.DataDir() + "/mime/text/x-vnd.test-database.xml");
    // The quotes are plain here because the program writes the text anew; the package itself holds
    // them as entities.
    EXPECT_NE(described.find("Test &lt;Database&gt; &amp; \"more\""), std::string::npos);
}

TEST_F(MimeDatabaseTest, TheRunningApplicationGetsADesktopEntry) {
    UseFakeUpdateProgram();
    // The entry is written for the running application, so this object must exist before the types
    // are set.
    BApplication app(kAppSignature);
    ASSERT_EQ(app.InitCheck(), B_OK);
    InstallPublishedType(kDatabaseType, "Test Database", "1.0 ('Test')");
    InstallPublishedType("text/x-vnd.test-other", "Other", "1.0 ('Other')");
    // Preferred for another application, this type belongs in the package but not in this
    // application's entry.
    BMimeType elsewhere("text/x-vnd.test-elsewhere");
    ASSERT_EQ(elsewhere.SetSnifferRule("1.0 ('Elsewhere')"), B_OK);
    ASSERT_EQ(elsewhere.SetPreferredApp("application/x-vnd.someone-else"), B_OK);

    char executable[4096];
    // readlink() adds no closing null, so one byte is held back for it and it is set by hand
    // below.
    ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    ASSERT_GT(length, 0);
    executable[length] = '\0';
    std::string expected;
    // The path of the test program differs from build to build, so the expected text is made with
    // the same function; DesktopEntryTest checks that function against fixed text.
    ASSERT_EQ(BPrivate::DesktopEntryText(kAppSignature, executable,
                                         {"text/x-vnd.test-database", "text/x-vnd.test-other"},
                                         &expected),
              B_OK);
    EXPECT_EQ(ReadWholeFile(EntryPath()), expected);
    EXPECT_NE(expected.find("MimeType=text/x-vnd.test-database;text/x-vnd.test-other;\n"),
              std::string::npos);
    EXPECT_NE(ReadWholeFile(PackagePath()).find("text/x-vnd.test-elsewhere"), std::string::npos);

    ASSERT_EQ(BMimeType(kDatabaseType).Delete(), B_OK);
    // The types leave in two ways, one deleted and one losing its preferred application. Once
    // neither is left, the entry goes too.
    ASSERT_EQ(BMimeType("text/x-vnd.test-other").SetPreferredApp(nullptr), B_OK);
    EXPECT_FALSE(FileExists(EntryPath()));
}

// The types an application's signature type lists as supported join those
// it is preferred for, each once; without either there is no entry.
TEST_F(MimeDatabaseTest, SupportedTypesJoinTheDesktopEntry) {
    UseFakeUpdateProgram();
    BApplication app(kAppSignature);
    ASSERT_EQ(app.InitCheck(), B_OK);
    BMimeType signature(kAppSignature);
    BMessage types;
    EXPECT_EQ(signature.GetSupportedTypes(&types), B_ENTRY_NOT_FOUND);

    types.AddString("types", "text/x-email");
    types.AddString("types", "text/x-vnd.test-database");
    ASSERT_EQ(signature.SetSupportedTypes(&types), B_OK);
    // Supported types are enough for an entry, with no preferred application set for them. They
    // keep the order of the list.
    EXPECT_NE(
        ReadWholeFile(EntryPath()).find("\nMimeType=text/x-email;text/x-vnd.test-database;\n"),
        std::string::npos);
    InstallPublishedType(kDatabaseType, "Test Database", "1.0 ('Test')");
    EXPECT_NE(
        ReadWholeFile(EntryPath()).find("\nMimeType=text/x-email;text/x-vnd.test-database;\n"),
        std::string::npos)
        << "a type both supported and preferred is listed once";

    BMessage read;
    ASSERT_EQ(signature.GetSupportedTypes(&read), B_OK);
    const char* second = nullptr;
    ASSERT_EQ(read.FindString("types", 1, &second), B_OK);
    EXPECT_STREQ(second, "text/x-vnd.test-database");
    BMessage bad;
    bad.AddString("types", "not a type");
    // One item that is no MIME type refuses the whole list.
    EXPECT_EQ(signature.SetSupportedTypes(&bad), B_BAD_VALUE);
    ASSERT_EQ(signature.GetSupportedTypes(&read), B_OK);
    EXPECT_STREQ(read.GetString("types", ""), "text/x-email") << "a refused list changes nothing";

    ASSERT_EQ(signature.SetSupportedTypes(nullptr), B_OK);
    EXPECT_EQ(signature.GetSupportedTypes(&read), B_ENTRY_NOT_FOUND);
    // The supported list is already cleared, but this type still prefers the application, so the
    // entry can go only once the type is deleted as well.
    ASSERT_EQ(BMimeType(kDatabaseType).Delete(), B_OK);
    EXPECT_FALSE(FileExists(EntryPath()));
}

// A copy installed in a folder of $XDG_DATA_DIRS stands for the user's: the
// entry and the package are each written only while no such copy exists,
// and taken back once one does.
TEST_F(MimeDatabaseTest, InstalledCopiesStandForTheUsersFiles) {
    UseFakeUpdateProgram();
    BApplication app(kAppSignature);
    ASSERT_EQ(app.InitCheck(), B_OK);
    const std::string system = m_Home.Path("system");
    // The relative "share" and a folder that is never filled come first, so the search has to get
    // past both to reach the system folder.
    ScopedVariable dataDirs("XDG_DATA_DIRS", "share:" + m_Home.Path("empty") + ":" + system);
    InstallPublishedType(kDatabaseType, "Test Database", "1.0 ('Test')");
    EXPECT_TRUE(FileExists(EntryPath()));
    EXPECT_TRUE(FileExists(PackagePath()));

    const std::string installedEntry = system + "/applications/chaffwick-mime-test.desktop";
    std::filesystem::create_directories(system + "/applications");
    WriteWholeFile(installedEntry, "[Desktop Entry]\n");
    // The installed copy is noticed at the next change to the database, so another type is set up
    // after the file is written. Only the entry is withdrawn; the package has no installed copy
    // yet and goes on growing.
    InstallPublishedType("text/x-vnd.test-other", "Other", "1.0 ('Other')");
    EXPECT_FALSE(FileExists(EntryPath()));
    EXPECT_NE(ReadWholeFile(PackagePath()).find("text/x-vnd.test-other"), std::string::npos);

    std::filesystem::create_directories(system + "/mime/packages");
    WriteWholeFile(system + "/mime/packages/Chaffwick.xml", "<mime-info/>\n");
    InstallPublishedType("text/x-vnd.test-third", "Third", "1.0 ('Third')");
    // Now the package has its installed copy too, and the user's file is taken back.
    EXPECT_FALSE(FileExists(PackagePath()));
    EXPECT_FALSE(FileExists(EntryPath()));

    std::filesystem::remove(installedEntry);
    // Removing the installed file changes nothing by itself; this deletion is the change that
    // makes the database look again. The first two types still prefer the application, so there is
    // an entry to write.
    ASSERT_EQ(BMimeType("text/x-vnd.test-third").Delete(), B_OK);
    EXPECT_TRUE(FileExists(EntryPath())) << "without the installed entry the user's comes back";
}

TEST(DesktopEntryTest, TheExecutableIsQuotedAndEscaped) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping apply: quoting inside the Exec argument, then the escapes of a
    // desktop entry string. A quote becomes \" and then \\", and one backslash becomes two and
    // then four. A percent sign is doubled, so that the final %F stays the only field code.
    const Case cases[] = {
        {"/usr/bin/Chaffwick", "Exec=\"/usr/bin/Chaffwick\" --open %F"},
        {"/opt/My Apps/x", "Exec=\"/opt/My Apps/x\" --open %F"},
        {"/a\"b`c$d", "Exec=\"/a\\\\\"b\\\\`c\\\\$d\" --open %F"},
        {"/back\\slash", "Exec=\"/back\\\\\\\\slash\" --open %F"},
        {"/100%/%F", "Exec=\"/100%%/%%F\" --open %F"},
        {"/line\nbreak;'x'", "Exec=\"/line\\nbreak;'x'\" --open %F"},
        {"/caf\xc3\xa9", "Exec=\"/caf\xc3\xa9\" --open %F"},
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_EQ(BPrivate::DesktopEntryText(kAppSignature, c.path, {"text/x-a"}, &text), B_OK);
        // The newlines on both sides make this match a whole line and not part of a longer one.
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << c.path << "\n"
                                                                                   << text;
    }
    std::string text;
    // A control character such as the bell and bytes that are not UTF-8 are refused; the newline
    // above passes because it has an escape.
    EXPECT_EQ(BPrivate::DesktopEntryText(kAppSignature, "/bell\a", {"text/x-a"}, &text),
              B_BAD_VALUE);
    EXPECT_EQ(BPrivate::DesktopEntryText(kAppSignature, "/latin\xe9", {"text/x-a"}, &text),
              B_BAD_VALUE);

    ASSERT_EQ(BPrivate::DesktopEntryText("application/x-vnd.quillmoss.ChaffwickServer", "/p",
                                         {"text/x-a", "text/x-b"}, &text),
              B_OK);
    // Name is what follows the last dot of the signature, while Icon keeps all that follows
    // "x-vnd.".
    EXPECT_EQ(text, "[Desktop Entry]\n"
                    "Type=Application\n"
                    "Name=ChaffwickServer\n"
                    "Exec=\"/p\" --open %F\n"
                    "Icon=quillmoss.ChaffwickServer\n"
                    "MimeType=text/x-a;text/x-b;\n"
                    "Terminal=false\n");
}

// Only the full "x-vnd." prefix is dropped, so x-Tool stays whole. Characters such as + and !
// become underscores, and a name that would start with a digit or a dot gets one in front: "..."
// gives "_..." and then ".desktop".
TEST(DesktopEntryTest, FileNamesFromSignatures) {
    EXPECT_EQ(BPrivate::DesktopEntryFileName("application/x-vnd.quillmoss.ChaffwickServer"),
              "quillmoss.ChaffwickServer.desktop");
    EXPECT_EQ(BPrivate::DesktopEntryFileName("application/x-Tool"), "x-Tool.desktop");
    EXPECT_EQ(BPrivate::DesktopEntryFileName("application/x-vnd.a+b!c"), "a_b_c.desktop");
    EXPECT_EQ(BPrivate::DesktopEntryFileName("application/x-vnd.9lives"), "_9lives.desktop");
    EXPECT_EQ(BPrivate::DesktopEntryFileName("application/x-vnd...."), "_....desktop");
}
