// System installation: indices on the volumes that answer queries, the two
// attribute descriptions of the e-mail type, the database file type with
// what the desktop learns of it, and the sound event names.
#include "InstallThings.h"
#include "DatabaseFile.h"
#include "Globals.h"
#include "ServerTestFixture.h"
#include "TestVolume.h"

#include <Message.h>
#include <MimeType.h>
#include <String.h>
#include <TypeConstants.h>
#include <VolumeTable.h>
#include <fs_index.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using BPrivate::TestVolume;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::Volume;

namespace {

// Both names are written out here, so the tests fail if the installer starts to use a different
// name.
constexpr const char* kClassification = "MAIL:classification";
constexpr const char* kRatio = "MAIL:ratio_spam";

// Runs the installer in a temporary home with made-up volumes. The volume list outlives a test, so
// TearDown empties it; otherwise one test's volumes would reach the next.
class InstallThingsTest : public CWKAppTest {
protected:
    void TearDown() override {
        BPrivate::ClearTestVolumes();
        CWKAppTest::TearDown();
    }

    // The slash in the type makes a directory level: "text/x-email" is the file x-email in the
    // folder text.
    std::string RecordPath(const char* type) const {
        return m_Home.DataDir() + "/Chaffwick/mime/" + type;
    }
    // A second name for the type's record file, outside the database: it
    // keeps the file's node, so a rewrite (a new node renamed over the
    // record) shows as two different nodes.
    std::string KeepRecordNode(const char* type, const char* name) const {
        const std::string keeper = m_Home.Path(name);
        // The extra link also keeps the old node in use after a rewrite, so the file system cannot
        // give its number to the new record and make the two look the same.
        EXPECT_EQ(link(RecordPath(type).c_str(), keeper.c_str()), 0);
        return keeper;
    }
    // Also false when either file is gone, so a deleted record does not count as kept.
    bool RecordIsStill(const char* type, const std::string& keeper) const {
        struct stat record, kept;
        return stat(RecordPath(type).c_str(), &record) == 0 && stat(keeper.c_str(), &kept) == 0 &&
               record.st_ino == kept.st_ino;
    }
    std::string BeepEvents() const {
        return ReadWholeFile(m_Home.ConfigDir() + "/Chaffwick/sounds/beep_events");
    }

    BMessage MailAttributes() const {
        BMessage info;
        EXPECT_EQ(BMimeType("text/x-email").GetAttrInfo(&info), B_OK);
        return info;
    }
    void SetMailAttributes(const BMessage& info) {
        ASSERT_EQ(BMimeType("text/x-email").SetAttrInfo(&info), B_OK);
    }

    // Gives 0 both for a missing index and for a volume that cannot answer, so tests can compare
    // types without checking a status.
    type_code IndexType(volume_id device, const char* name) const {
        index_info info;
        return fs_stat_index(device, name, &info) == 0 ? info.type : 0;
    }
};

// A field that does not exist counts as 0 items instead of failing.
int32 CountItems(const BMessage& message, const char* field) {
    type_code type;
    int32 count = 0;
    return message.GetInfo(field, &type, &count) == B_OK ? count : 0;
}

// Reads a field until the lookup past its last item fails; a missing field gives an empty list.
// Int32s and Bools work the same way.
std::vector<std::string> Strings(const BMessage& message, const char* field) {
    std::vector<std::string> items;
    const char* item;
    for (int32 i = 0; message.FindString(field, i, &item) == B_OK; i++)
        items.push_back(item);
    return items;
}

std::vector<int32> Int32s(const BMessage& message, const char* field) {
    std::vector<int32> items;
    int32 item;
    for (int32 i = 0; message.FindInt32(field, i, &item) == B_OK; i++)
        items.push_back(item);
    return items;
}

std::vector<bool> Bools(const BMessage& message, const char* field) {
    std::vector<bool> items;
    bool item;
    for (int32 i = 0; message.FindBool(field, i, &item) == B_OK; i++)
        items.push_back(item);
    return items;
}

// The entry at index across the eight parallel fields, as one line.
std::string Entry(const BMessage& info, int32 index) {
    // The lookups below may fail and leave these defaults in place. The three flags start opposite
    // to what the installer writes, so an appended entry that lacks one of them does not match its
    // expected line.
    const char* name = "";
    const char* publicName = "";
    int32 type = 0, width = 0, alignment = 0;
    bool viewable = false, editable = true, extra = true;
    info.FindString("attr:name", index, &name);
    info.FindString("attr:public_name", index, &publicName);
    info.FindInt32("attr:type", index, &type);
    info.FindBool("attr:viewable", index, &viewable);
    info.FindBool("attr:editable", index, &editable);
    info.FindInt32("attr:width", index, &width);
    info.FindInt32("attr:alignment", index, &alignment);
    info.FindBool("attr:extra", index, &extra);
    return std::string(name) + "|" + publicName + "|" + std::to_string(type) + "|" +
           std::to_string(viewable) + std::to_string(editable) + "|" + std::to_string(width) + "|" +
           std::to_string(alignment) + "|" + std::to_string(extra);
}

// The two digits in "10" are viewable and editable: shown, but not to be edited. After them come a
// width of 40, an alignment of 0 and the extra flag, off.
const std::string kClassificationEntry = std::string(kClassification) + "|Classification Group|" +
                                         std::to_string(B_STRING_TYPE) + "|10|40|0|0";
const std::string kRatioEntry =
    std::string(kRatio) + "|Spam/Genuine Estimate|" + std::to_string(B_FLOAT_TYPE) + "|10|50|0|0";

} // namespace

TEST_F(InstallThingsTest, TheFirstRunInstallsEverything) {
    // Only the first volume answers queries. The second has attributes alone, which is not enough
    // to be given an index.
    BPrivate::SetTestVolumes(
        {Volume(1, B_FS_HAS_QUERY | B_FS_HAS_ATTR, "queries"), Volume(2, B_FS_HAS_ATTR, "plain")});
    // The type may already describe other attributes, so positions and counts below are relative
    // to this number.
    const int32 mailEntries = CountItems(MailAttributes(), "attr:name");

    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    // The buffer is not empty after a success: it holds the sniffer rule, the same text that is
    // read back from the type below. Callers have to go by the status, not by the text.
    EXPECT_STREQ(m_ErrorText, "1.0 ('Spam Database File')");

    EXPECT_EQ(IndexType(1, kClassification), B_STRING_TYPE);
    EXPECT_EQ(IndexType(1, kRatio), B_FLOAT_TYPE);
    index_info index;
    EXPECT_EQ(fs_stat_index(2, kClassification, &index), B_UNSUPPORTED);

    BMessage info = MailAttributes();
    ASSERT_EQ(CountItems(info, "attr:name"), mailEntries + 2);
    // The fields are parallel lists joined by index alone. If one grew by fewer items than the
    // names, its values would belong to the wrong attributes.
    for (const char* field : {"attr:public_name", "attr:type", "attr:viewable", "attr:editable",
                              "attr:width", "attr:alignment", "attr:extra"})
        EXPECT_EQ(CountItems(info, field), mailEntries + 2) << field;
    EXPECT_EQ(Entry(info, mailEntries), kClassificationEntry);
    EXPECT_EQ(Entry(info, mailEntries + 1), kRatioEntry);

    BMimeType databaseType(g_CWKDatabaseFileMIMEType);
    char text[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(databaseType.GetShortDescription(text), B_OK);
    EXPECT_STREQ(text, "Spam Database");
    ASSERT_EQ(databaseType.GetLongDescription(text), B_OK);
    EXPECT_STREQ(text, "Bayesian Statistical Database for Classifying Junk E-Mail");
    BString rule;
    ASSERT_EQ(databaseType.GetSnifferRule(&rule), B_OK);
    EXPECT_STREQ(rule.String(), "1.0 ('Spam Database File')");
    ASSERT_EQ(databaseType.GetPreferredApp(text, B_OPEN), B_OK);
    EXPECT_STREQ(text, g_CWKAppSignature);

    // The desktop reads neither the type's record nor its rule, so the same facts have to appear
    // in its own package and application files.
    const std::string package = ReadWholeFile(m_Home.DataDir() + "/mime/packages/Chaffwick.xml");
    EXPECT_NE(package.find("<mime-type type=\"text/x-vnd.quillmoss.spam_probability_database\">"),
              std::string::npos);
    EXPECT_NE(package.find("<comment>Spam Database</comment>"), std::string::npos);
    EXPECT_NE(package.find("value=\"Spam Database File\""), std::string::npos);
    const std::string entry =
        ReadWholeFile(m_Home.DataDir() + "/applications/quillmoss.ChaffwickServer.desktop");
    // The line break in front pins the key to the start of a line, and the quote keeps a program
    // path with spaces in one piece. The path is absolute, and %F passes all chosen files to one
    // start.
    EXPECT_NE(entry.find("\nExec=\"/"), std::string::npos);
    EXPECT_NE(entry.find("\" --open %F\n"), std::string::npos);
    EXPECT_NE(
        entry.find("\nMimeType=text/x-email;text/x-vnd.quillmoss.spam_probability_database;\n"),
        std::string::npos)
        << entry;

    EXPECT_EQ(BeepEvents(), std::string(g_BeepGenuine) + "\n" + g_BeepSpam + "\n");
}

TEST_F(InstallThingsTest, TheSecondRunKeepsWhatExists) {
    // The first run on a bare volume creates everything; the second then meets the finished state.
    BPrivate::SetTestVolumes({Volume(1, B_FS_HAS_QUERY, "queries")});
    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    const BMessage first = MailAttributes();
    // Taken after the first run, so only what the second run writes can separate a record from its
    // kept node.
    const std::string mailRecord = KeepRecordNode("text/x-email", "mail-record");
    const std::string databaseRecord = KeepRecordNode(g_CWKDatabaseFileMIMEType, "db-record");

    // The indices are there now; any attempt to make one would fail.
    TestVolume indexed = Volume(1, B_FS_HAS_QUERY, "queries");
    indexed.indices = {{kClassification, B_STRING_TYPE}, {kRatio, B_FLOAT_TYPE}};
    indexed.indexCreationError = B_READ_ONLY_DEVICE;
    BPrivate::SetTestVolumes({indexed});
    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;

    EXPECT_TRUE(RecordIsStill("text/x-email", mailRecord)); // no attribute info stored
    EXPECT_EQ(Strings(MailAttributes(), "attr:name"), Strings(first, "attr:name"));
    // The two types are treated differently: the e-mail record is written only when an entry is
    // missing, the database type on each run.
    EXPECT_FALSE(RecordIsStill(g_CWKDatabaseFileMIMEType, databaseRecord)); // rewritten
    // Adding the events again leaves one line for each, in the same order.
    EXPECT_EQ(BeepEvents(), std::string(g_BeepGenuine) + "\n" + g_BeepSpam + "\n");
}

TEST_F(InstallThingsTest, AFailedIndexStopsTheRestAndNamesTheLastFailingVolume) {
    // Volume 1 works, 2 and 3 fail with different errors, and 4 works again. This order tells the
    // first failure from the last and shows whether the loop goes on after one.
    TestVolume readOnly = Volume(2, B_FS_HAS_QUERY, "two");
    readOnly.indexCreationError = B_READ_ONLY_DEVICE;
    TestVolume denied = Volume(3, B_FS_HAS_QUERY, "three");
    denied.indexCreationError = B_PERMISSION_DENIED;
    TestVolume mixed = Volume(4, B_FS_HAS_QUERY, "four");
    mixed.indices = {{kRatio, B_STRING_TYPE}}; // of another type, and left so
    BPrivate::SetTestVolumes({Volume(1, B_FS_HAS_QUERY, "one"), readOnly, denied, mixed});
    const std::string mailRecord = ReadWholeFile(RecordPath("text/x-email"));

    // The status is that of volume 3, not of volume 2 which failed earlier, and the success on
    // volume 4 does not clear it.
    EXPECT_EQ(m_App->InstallThings(m_ErrorText), B_PERMISSION_DENIED);
    // Classification is tried before the ratio on each volume, so the float index is the last
    // failure and the one named.
    EXPECT_STREQ(m_ErrorText, "Unable to make float index MAIL:ratio_spam on volume #3, volume "
                              "name \"three\", file system type \"bfs\", on device "
                              "\"/dev/disk/three\"");

    // Volume 4 comes after the failures and still got its missing index.
    for (volume_id device : {1, 4})
        EXPECT_EQ(IndexType(device, kClassification), B_STRING_TYPE) << device;
    EXPECT_EQ(IndexType(1, kRatio), B_FLOAT_TYPE);
    // An index is looked up by name only; one of the wrong type counts as present and is not
    // replaced.
    EXPECT_EQ(IndexType(4, kRatio), B_STRING_TYPE);
    EXPECT_EQ(IndexType(2, kClassification), 0u);

    // The steps after the indices did not run: the e-mail record has the same bytes, and neither
    // the database type nor the sound events exist.
    EXPECT_EQ(ReadWholeFile(RecordPath("text/x-email")), mailRecord);
    EXPECT_FALSE(BMimeType(g_CWKDatabaseFileMIMEType).IsInstalled());
    EXPECT_FALSE(FileExists(m_Home.ConfigDir() + "/Chaffwick/sounds/beep_events"));

    // Both indices fail on one volume: the float index failed last. Then only
    // the string index is missing.
    BPrivate::SetTestVolumes({denied, Volume(5, 0, "five")});
    EXPECT_EQ(m_App->InstallThings(m_ErrorText), B_PERMISSION_DENIED);
    EXPECT_STREQ(m_ErrorText, "Unable to make float index MAIL:ratio_spam on volume #3, volume "
                              "name \"three\", file system type \"bfs\", on device "
                              "\"/dev/disk/three\"");
    // With the float index in place only the string index is attempted, so the text has to name
    // that one. It is chosen by what failed, not fixed.
    TestVolume stringOnly = denied;
    stringOnly.indices = {{kRatio, B_FLOAT_TYPE}};
    BPrivate::SetTestVolumes({stringOnly});
    EXPECT_EQ(m_App->InstallThings(m_ErrorText), B_PERMISSION_DENIED);
    EXPECT_STREQ(m_ErrorText, "Unable to make string index MAIL:classification on volume #3, "
                              "volume name \"three\", file system type \"bfs\", on device "
                              "\"/dev/disk/three\"");
}

TEST_F(InstallThingsTest, ShortFieldsArePaddedSoTheNewEntriesLineUp) {
    // Without volumes the index step has nothing to do and cannot fail, which leaves only the
    // attribute step to look at.
    BPrivate::SetTestVolumes({});
    // Three names set the length the other fields should have. Against it there are 1 public name,
    // 2 types, no viewable flags, 4 editable flags, 1 width, 1 alignment and 3 extra flags.
    BMessage info;
    for (const char* name : {"A", "B", "C"})
        info.AddString("attr:name", name);
    info.AddString("attr:public_name", "Public A");
    info.AddInt32("attr:type", int32(B_INT32_TYPE));
    info.AddInt32("attr:type", int32(B_INT32_TYPE));
    // "attr:viewable" is missing altogether.
    for (int i = 0; i < 4; i++)
        info.AddBool("attr:editable", true);
    info.AddInt32("attr:width", 10);
    info.AddInt32("attr:alignment", 1);
    for (int i = 0; i < 3; i++)
        info.AddBool("attr:extra", true);
    SetMailAttributes(info);

    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    const BMessage result = MailAttributes();
    EXPECT_EQ(Strings(result, "attr:name"),
              (std::vector<std::string>{"A", "B", "C", kClassification, kRatio}));
    // A missing public name is filled with the attribute's own name, so "B" and "C" stand in for
    // themselves.
    EXPECT_EQ(Strings(result, "attr:public_name"),
              (std::vector<std::string>{"Public A", "B", "C", "Classification Group",
                                        "Spam/Genuine Estimate"}));
    // The one missing type is filled with the string type; the two types after it belong to the
    // new entries.
    EXPECT_EQ(Int32s(result, "attr:type"),
              (std::vector<int32>{int32(B_INT32_TYPE), int32(B_INT32_TYPE), int32(B_STRING_TYPE),
                                  int32(B_STRING_TYPE), int32(B_FLOAT_TYPE)}));
    // A field that is missing altogether is not padded, so its two new values sit at index 0 and 1
    // and do not line up with the names.
    EXPECT_EQ(Bools(result, "attr:viewable"), (std::vector<bool>{true, true}));
    // A field longer than the names is not cut: the fourth flag stays and the new ones follow at
    // index 4 and 5.
    EXPECT_EQ(Bools(result, "attr:editable"),
              (std::vector<bool>{true, true, true, true, false, false}));
    // The filler width is 60, which tells padded entries from the new ones with 40 and 50.
    EXPECT_EQ(Int32s(result, "attr:width"), (std::vector<int32>{10, 60, 60, 40, 50}));
    EXPECT_EQ(Int32s(result, "attr:alignment"), (std::vector<int32>{1, 0, 0, 0, 0}));
    // This field had the right length already and only gains the new values.
    EXPECT_EQ(Bools(result, "attr:extra"), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(InstallThingsTest, DescriptionsWithoutNamesHaveNothingToLineUpWith) {
    BPrivate::SetTestVolumes({});
    BMessage info;
    // One type and one flag but no name at all, so the length to reach is 0.
    info.AddInt32("attr:type", int32(B_INT32_TYPE));
    info.AddBool("attr:viewable", false);
    SetMailAttributes(info);

    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    const BMessage result = MailAttributes();
    EXPECT_EQ(Strings(result, "attr:name"), (std::vector<std::string>{kClassification, kRatio}));
    // Existing values are neither padded nor dropped, and the new ones go behind them: the type of
    // the first name is then at index 1, not 0.
    EXPECT_EQ(Int32s(result, "attr:type"),
              (std::vector<int32>{int32(B_INT32_TYPE), int32(B_STRING_TYPE), int32(B_FLOAT_TYPE)}));
    EXPECT_EQ(Bools(result, "attr:viewable"), (std::vector<bool>{false, true, true}));
}

TEST_F(InstallThingsTest, OnlyTheMissingRatioEntryIsAppended) {
    BPrivate::SetTestVolumes({});
    // Starts from the type's own description, so the entries it already has must survive as well.
    BMessage info = MailAttributes();
    const int32 entries = CountItems(info, "attr:name");
    // All eight fields get a value, so no padding takes place. The values differ on purpose from
    // the installer's own in public name, flags and width.
    info.AddString("attr:name", kClassification);
    info.AddString("attr:public_name", "Our Own Name");
    info.AddInt32("attr:type", int32(B_STRING_TYPE));
    info.AddBool("attr:viewable", false);
    info.AddBool("attr:editable", true);
    info.AddInt32("attr:width", 99);
    info.AddInt32("attr:alignment", 0);
    info.AddBool("attr:extra", false);
    SetMailAttributes(info);

    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    const BMessage result = MailAttributes();
    ASSERT_EQ(CountItems(result, "attr:name"), entries + 2);
    // The entry is recognised by its attribute name alone, and a description somebody has changed
    // is left as it is.
    EXPECT_EQ(Entry(result, entries), std::string(kClassification) + "|Our Own Name|" +
                                          std::to_string(B_STRING_TYPE) + "|01|99|0|0");
    EXPECT_EQ(Entry(result, entries + 1), kRatioEntry);
}

TEST_F(InstallThingsTest, ASystemWithoutTheEmailTypeFails) {
    BPrivate::SetTestVolumes({Volume(1, B_FS_HAS_QUERY, "queries")});
    // Removes the type before the run; the installer needs it to exist and does not create it.
    ASSERT_EQ(BMimeType("text/x-email").Delete(), B_OK);

    EXPECT_EQ(m_App->InstallThings(m_ErrorText), B_ERROR);
    EXPECT_STREQ(m_ErrorText,
                 "No e-mail MIME type (text/x-email) in the system, can't update it to add our "
                 "special attributes, and without e-mail this program is useless!");
    EXPECT_EQ(IndexType(1, kClassification), B_STRING_TYPE); // the indices come first
    EXPECT_FALSE(BMimeType("text/x-email").IsInstalled());
    // The e-mail step comes before the database type, so its failure leaves that type uninstalled.
    EXPECT_FALSE(BMimeType(g_CWKDatabaseFileMIMEType).IsInstalled());
}

TEST_F(InstallThingsTest, OnThisMachineNoVolumeNeedsAnIndex) {
    // No test volumes are set here, so the installer looks at the volumes of the machine that runs
    // the test and has to get past the index step with them.
    ASSERT_EQ(m_App->InstallThings(m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_TRUE(BMimeType(g_CWKDatabaseFileMIMEType).IsInstalled());
}
