/*
 * Saves and loads the application's settings as real files in a temporary home and checks the
 * stored bytes, the reported errors and the values left in memory. Most tests move the fields away
 * from their defaults, run LoadSaveSettings through a helper that captures the error stream, and
 * then look at the fields, so a value can be traced to the file or to the defaults. WriteSettings
 * and ReadSettings handle the file as a flattened message without the application, which checks
 * the format independently of it. The changed mark ties the steps together: a successful save
 * clears it, a failure leaves it set, and destroying the application saves while it is set.
 */
#include "Settings.h"
#include "Globals.h"
#include "ServerTestFixture.h"
#include "SmallVolume.h"

#include <SaveSteps.h>

#include <Message.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Identifies a flattened message as settings. A load treats a message with another code as
// corrupt, even if it can be read.
constexpr uint32 kSettingsWhat = FourCC('C', 'W', 'K', 'S');

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts each entry, subdirectories and names with a leading dot included, so a temporary file
// left by a save raises the number.
long FileCount(const std::string& directory) {
    return long(std::distance(std::filesystem::directory_iterator(directory),
                              std::filesystem::directory_iterator()));
}

} // namespace

class SettingsTest : public CWKAppTest {
protected:
    // Failed saves leave the settings marked as changed; the application
    // object would try again when it goes.
    void TearDown() override {
        // The pointer is null after a test that destroyed the application itself to see what it
        // saves at exit.
        if (m_App != nullptr)
            m_App->m_SettingsHaveChanged = false;
        CWKAppTest::TearDown();
    }

    std::string SettingsFile() const { return SettingsDir() + "/" + g_SettingsFileName; }

    // Makes the directory first, because a fresh home has none until the settings are saved. A
    // failed assertion here leaves only this helper, and the calling test goes on.
    void WriteSettings(const BMessage& message) {
        std::filesystem::create_directories(SettingsDir());
        std::string bytes(size_t(message.FlattenedSize()), '\0');
        ASSERT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
        WriteWholeFile(SettingsFile(), bytes);
    }

    BMessage ReadSettings() {
        const std::string bytes = ReadWholeFile(SettingsFile());
        BMessage message;
        // An expectation and not an assertion, since a fatal assertion can only stand in a
        // function that returns nothing.
        EXPECT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
        return message;
    }

    // Runs LoadSaveSettings and gives what it wrote to the standard error
    // stream.
    std::string LoadSave(bool load, status_t expected) {
        // Only one capture of the stream can be active, and fetching the text ends it. The status
        // is checked with an expectation so that the capture is ended on a mismatch too.
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_App->LoadSaveSettings(load), expected);
        return testing::internal::GetCapturedStderr();
    }

    // Changes every setting away from its default.
    void ChangeEverySetting() {
        m_App->m_DatabaseFileName = "relative/db";
        g_ServerMode = false;
        m_App->m_IgnorePreviousClassification = true;
        // Too large for a signed 32-bit number, so a round trip shows that the unsigned value
        // survives being stored as an int32.
        m_App->m_PurgeAge = 0xFFFFFFF0u;
        m_App->m_PurgePopularity = 7;
        m_App->m_ScoringMode = Robinson;
        m_App->m_TokenizeMode = JustHeader;
        m_App->m_ClassifierProfile = Precise;
    }

    void ExpectDefaults() {
        EXPECT_EQ(std::string(m_App->m_DatabaseFileName.String()),
                  SettingsDir() + "/Chaffwick Database");
        EXPECT_TRUE(g_ServerMode);
        EXPECT_FALSE(m_App->m_IgnorePreviousClassification);
        EXPECT_EQ(m_App->m_PurgeAge, 2000u);
        EXPECT_EQ(m_App->m_PurgePopularity, 2u);
        EXPECT_EQ(m_App->m_ScoringMode, ChiSquared);
        EXPECT_EQ(m_App->m_TokenizeMode, AnyTextAndHeader);
        EXPECT_EQ(m_App->m_ClassifierProfile, Classic);
    }
};

TEST_F(SettingsTest, DefaultSettingsSetEveryFieldAndMarkThemChanged) {
    ChangeEverySetting();
    // DefaultSettings has to set the mark itself, so it must be clear beforehand for the last
    // check to mean anything.
    m_App->m_SettingsHaveChanged = false;
    m_App->DefaultSettings();
    ExpectDefaults();
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}

TEST_F(SettingsTest, WithoutASettingsPathTheDatabaseIsTheBareName) {
    // With no directory to put in front, the name of the database stands alone.
    m_App->m_SettingsDirectoryPath.Unset();
    m_App->DefaultSettings();
    EXPECT_STREQ(m_App->m_DatabaseFileName.String(), "Chaffwick Database");
}

TEST_F(SettingsTest, SavedDefaultsHoldTheSevenFieldsInOrder) {
    m_App->DefaultSettings();
    EXPECT_EQ(LoadSave(false, B_OK), "");
    EXPECT_FALSE(m_App->m_SettingsHaveChanged);

    const BMessage saved = ReadSettings();
    EXPECT_EQ(saved.what, kSettingsWhat);
    struct {
        const char* name;
        type_code type;
    } const fields[] = {
        {"DatabaseFileName", B_STRING_TYPE},
        {"ServerMode", B_BOOL_TYPE},
        {"IgnorePreviousClassification", B_BOOL_TYPE},
        {"PurgeAge", B_INT32_TYPE},
        {"PurgePopularity", B_INT32_TYPE},
        {"ScoringMode", B_INT32_TYPE},
        {"TokenizeMode", B_INT32_TYPE},
    };
    // The loop below reads fields 0 to 6, so a different count ends the test first.
    ASSERT_EQ(saved.CountNames(B_ANY_TYPE), 7);
    for (int32 i = 0; i < 7; i++) {
        char* name = nullptr;
        type_code type = 0;
        int32 count = 0;
        // Asking by index with B_ANY_TYPE walks the fields in the order they were added, which is
        // what makes the order testable.
        ASSERT_EQ(saved.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
        EXPECT_STREQ(name, fields[i].name);
        EXPECT_EQ(type, fields[i].type) << name;
        EXPECT_EQ(count, 1) << name;
    }
    // Each fallback passed to the getters differs from the expected value, such as 0 against 2000
    // for PurgeAge, so a missing field cannot pass as a correct one.
    EXPECT_EQ(std::string(saved.GetString("DatabaseFileName", "")),
              SettingsDir() + "/Chaffwick Database");
    EXPECT_TRUE(saved.GetBool("ServerMode", false));
    EXPECT_FALSE(saved.GetBool("IgnorePreviousClassification", true));
    EXPECT_EQ(saved.GetInt32("PurgeAge", 0), 2000);
    EXPECT_EQ(saved.GetInt32("PurgePopularity", 0), 2);
    // The modes are stored as their enum numbers, ChiSquared as 1 and AnyTextAndHeader as 4.
    // Renumbering either enum would change the meaning of files already saved.
    EXPECT_EQ(saved.GetInt32("ScoringMode", 0), 1);
    EXPECT_EQ(saved.GetInt32("TokenizeMode", 0), 4);
    // Nothing but the settings file is left in the directory.
    EXPECT_EQ(FileCount(SettingsDir()), 1);
}

TEST_F(SettingsTest, SavedSettingsLoadBackUnchanged) {
    ChangeEverySetting();
    EXPECT_EQ(LoadSave(false, B_OK), "");
    // The bits of 0xFFFFFFF0 read as a signed number are -16; loading turns them back into the
    // unsigned value.
    EXPECT_EQ(ReadSettings().GetInt32("PurgeAge", 0), int32(0xFFFFFFF0u));

    // Puts the defaults back between the save and the load, so the values checked below can only
    // have come from the file.
    m_App->DefaultSettings();
    EXPECT_EQ(LoadSave(true, B_OK), "");
    EXPECT_STREQ(m_App->m_DatabaseFileName.String(), "relative/db");
    EXPECT_FALSE(g_ServerMode);
    EXPECT_TRUE(m_App->m_IgnorePreviousClassification);
    EXPECT_EQ(m_App->m_PurgeAge, 0xFFFFFFF0u);
    EXPECT_EQ(m_App->m_PurgePopularity, 7u);
    EXPECT_EQ(m_App->m_ScoringMode, Robinson);
    EXPECT_EQ(m_App->m_TokenizeMode, JustHeader);
    EXPECT_EQ(m_App->m_ClassifierProfile, Precise);
    EXPECT_FALSE(m_App->m_SettingsHaveChanged);
}

// Classic writes the seven fields alone, so the file is byte for byte what
// it was before the profile existed; another profile follows them as an
// eighth field.
TEST_F(SettingsTest, TheProfileIsAnEighthFieldOnlyWhenItIsNotClassic) {
    ChangeEverySetting();
    m_App->m_ClassifierProfile = Classic;
    EXPECT_EQ(LoadSave(false, B_OK), "");
    // Built by hand in the order the save uses, because flattened bytes depend on the order of the
    // fields. The numbers 0 and 7 further down are Robinson and JustHeader.
    BMessage seven(kSettingsWhat);
    seven.AddString("DatabaseFileName", "relative/db");
    seven.AddBool("ServerMode", false);
    seven.AddBool("IgnorePreviousClassification", true);
    seven.AddInt32("PurgeAge", int32(0xFFFFFFF0u));
    seven.AddInt32("PurgePopularity", 7);
    seven.AddInt32("ScoringMode", 0);
    seven.AddInt32("TokenizeMode", 7);
    std::string bytes(size_t(seven.FlattenedSize()), '\0');
    ASSERT_EQ(seven.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    EXPECT_EQ(ReadWholeFile(SettingsFile()), bytes);

    m_App->m_ClassifierProfile = Precise;
    EXPECT_EQ(LoadSave(false, B_OK), "");
    const BMessage saved = ReadSettings();
    ASSERT_EQ(saved.CountNames(B_ANY_TYPE), 8);
    char* name = nullptr;
    type_code type = 0;
    // Index 7 is the eighth field, so the profile must come after the seven others and not among
    // them.
    ASSERT_EQ(saved.GetInfo(B_ANY_TYPE, 7, &name, &type), B_OK);
    EXPECT_STREQ(name, "ClassifierProfile");
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(saved.GetInt32("ClassifierProfile", -1), 1);
}

TEST_F(SettingsTest, AProfileOutOfRangeIsReadAsClassic) {
    const struct {
        int32 stored;
        ClassifierProfiles expected;
    } cases[] = {{1, Precise}, {0, Classic}, {2, Classic}, {-1, Classic}, {INT32_MIN, Classic}};
    for (const auto& c : cases) {
        BMessage settings(kSettingsWhat);
        settings.AddInt32("ClassifierProfile", c.stored);
        WriteSettings(settings);
        // Precise is set before each load, so a result of Classic shows that the load replaced the
        // old value. The stored 2 lies just above the valid numbers and -1 just below them.
        m_App->m_ClassifierProfile = Precise;
        EXPECT_EQ(LoadSave(true, B_OK), "");
        EXPECT_EQ(m_App->m_ClassifierProfile, c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, SavingReplacesAnOlderFile) {
    m_App->m_PurgeAge = 1;
    // The second save finds a file already in place, and the value read at the end must be the 2
    // it wrote.
    LoadSave(false, B_OK);
    m_App->m_PurgeAge = 2;
    LoadSave(false, B_OK);
    EXPECT_EQ(ReadSettings().GetInt32("PurgeAge", 0), 2);
}

TEST_F(SettingsTest, FirstStartWithoutADirectoryUsesDefaultsAndSavesAtExit) {
    ChangeEverySetting();
    const std::string shown = LoadSave(true, B_ENTRY_NOT_FOUND);
    // Only the part up to the slash is compared, as the words after it describe the code and come
    // from the system. The code is B_ENTRY_NOT_FOUND in hexadecimal.
    EXPECT_TRUE(Contains(shown, "Loading Settings Error: Can't find settings directory \"" +
                                    SettingsDir() + "\", error code $80006003/"))
        << shown;
    ExpectDefaults();
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
    // Loading must not create the directory; that is left to a save.
    EXPECT_FALSE(FileExists(SettingsDir()));

    // The changed mark is still set from the failed load, so destroying the object saves the
    // defaults and makes the directory on the way.
    DestroyApp();
    EXPECT_TRUE(std::filesystem::is_directory(SettingsDir()));
    const BMessage saved = ReadSettings();
    EXPECT_EQ(saved.what, kSettingsWhat);
    EXPECT_EQ(saved.GetInt32("TokenizeMode", -1), 4);
}

TEST_F(SettingsTest, LoadFailuresReportAndLeaveTheDefaults) {
    std::filesystem::create_directories(SettingsDir());
    const std::string where = "\"ChaffwickServer Settings\" in directory \"" + SettingsDir() + "\"";

    ChangeEverySetting();
    std::string shown = LoadSave(true, B_ENTRY_NOT_FOUND);
    EXPECT_TRUE(Contains(shown, "Loading Settings Error: Can't open settings file " + where +
                                    " for reading, error code $80006003/"))
        << shown;
    ExpectDefaults();

    WriteWholeFile(SettingsFile(), "not a flattened message at all");
    ChangeEverySetting();
    // Cleared so that the mark found at the end must come from the failed load of this corrupt
    // file.
    m_App->m_SettingsHaveChanged = false;
    testing::internal::CaptureStderr();
    // Called directly because LoadSave wants one exact status, while here any negative one will
    // do. The expected text likewise stops before the digits of the code.
    const status_t status = m_App->LoadSaveSettings(true);
    shown = testing::internal::GetCapturedStderr();
    EXPECT_LT(status, 0);
    EXPECT_TRUE(Contains(shown, "Loading Settings Error: Corrupt data detected while reading "
                                "settings file " +
                                    where + ", will revert to defaults, error code $"))
        << shown;
    ExpectDefaults();
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}

TEST_F(SettingsTest, AMessageOfAnotherKindIsCorruptDataWithoutACode) {
    // This message unflattens without error and differs only in its code. Its PurgeAge of 500 must
    // not be taken over, as ExpectDefaults wants 2000.
    BMessage other(FourCC('C', 'W', 'K', 'X'));
    other.AddInt32("PurgeAge", 500);
    WriteSettings(other);
    ChangeEverySetting();
    // Shown without a code, as there is none, but still reported as a failure.
    const std::string shown = LoadSave(true, B_BAD_DATA);
    // The whole output is compared, which also shows that no error code follows the text.
    EXPECT_EQ(shown, "Loading Settings Error: Corrupt data detected while reading settings file "
                     "\"ChaffwickServer Settings\" in directory \"" +
                         SettingsDir() + "\", will revert to defaults\n");
    ExpectDefaults();
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}

TEST_F(SettingsTest, MissingAndMistypedFieldsKeepTheirDefaults) {
    BMessage settings(kSettingsWhat);
    settings.AddInt32("PurgeAge", 500);
    WriteSettings(settings);
    ChangeEverySetting();
    EXPECT_EQ(LoadSave(true, B_OK), "");
    EXPECT_EQ(m_App->m_PurgeAge, 500u);
    // The one field that was stored goes back to its default by hand, so that ExpectDefaults can
    // check the others, which were missing from the file.
    m_App->m_PurgeAge = 2000;
    ExpectDefaults();

    BMessage mistyped(kSettingsWhat);
    // Each value has the wrong type and would alter the default if it were converted: 0 would turn
    // ServerMode off, and true would make PurgePopularity 1 instead of 2. Even an int64 is not
    // accepted where an int32 belongs.
    mistyped.AddInt32("DatabaseFileName", 1);
    mistyped.AddInt32("ServerMode", 0);
    mistyped.AddString("IgnorePreviousClassification", "true");
    mistyped.AddInt64("PurgeAge", 5);
    mistyped.AddBool("PurgePopularity", true);
    mistyped.AddFloat("ScoringMode", 0.0f);
    mistyped.AddString("TokenizeMode", "0");
    WriteSettings(mistyped);
    ChangeEverySetting();
    EXPECT_EQ(LoadSave(true, B_OK), "");
    ExpectDefaults();
    // Fields that are missing or have the wrong type are no failure, so nothing needs saving
    // again, in contrast to a corrupt file.
    EXPECT_FALSE(m_App->m_SettingsHaveChanged);
}

// The fallback for a stored number out of range is 0, which means Robinson and Whole. That is not
// the default, ChiSquared and AnyTextAndHeader, which a missing field gets.
TEST_F(SettingsTest, ModesOutOfRangeFallBackToZero) {
    struct {
        int32 scoring;
        int32 tokenize;
        ScoringModes expectedScoring;
        TokenizeModes expectedTokenize;
    } const cases[] = {
        {5, -1, Robinson, Whole},
        {-1, 8, Robinson, Whole},
        {1, 7, ChiSquared, JustHeader},
        {0, 0, Robinson, Whole},
        {INT32_MIN, INT32_MAX, Robinson, Whole},
    };
    for (const auto& c : cases) {
        BMessage settings(kSettingsWhat);
        settings.AddInt32("ScoringMode", c.scoring);
        settings.AddInt32("TokenizeMode", c.tokenize);
        WriteSettings(settings);
        EXPECT_EQ(LoadSave(true, B_OK), "");
        EXPECT_EQ(m_App->m_ScoringMode, c.expectedScoring) << c.scoring;
        EXPECT_EQ(m_App->m_TokenizeMode, c.expectedTokenize) << c.tokenize;
    }
}

TEST_F(SettingsTest, TheDatabaseNameIsTakenAsItStands) {
    // Neither an absolute path nor a bare leaf name is changed: the settings directory is not put
    // in front on loading.
    for (const char* name : {"/elsewhere/My Words", "just a leaf", ""}) {
        BMessage settings(kSettingsWhat);
        settings.AddString("DatabaseFileName", name);
        WriteSettings(settings);
        LoadSave(true, B_OK);
        EXPECT_STREQ(m_App->m_DatabaseFileName.String(), name);
    }
}

TEST_F(SettingsTest, SaveFailuresReportAndLeaveTheSettingsUnsaved) {
    // A regular file where the directory should be cannot be opened as one.
    std::filesystem::create_directories(m_Home.ConfigDir());
    WriteWholeFile(SettingsDir(), "in the way");
    m_App->m_SettingsHaveChanged = true;
    std::string shown = LoadSave(false, B_NOT_A_DIRECTORY);
    EXPECT_TRUE(Contains(shown, "Saving Settings Error: Can't find settings directory \"" +
                                    SettingsDir() + "\", error code $"))
        << shown;
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);

    // A dangling symbolic link: the directory is missing, yet it cannot be
    // made there, even by root.
    std::filesystem::remove(SettingsDir());
    std::filesystem::create_symlink(m_Home.Path("missing/Chaffwick"), SettingsDir());
    testing::internal::CaptureStderr();
    // Which error the failed creation gives is left open, so the call is made directly and only
    // success is ruled out.
    EXPECT_NE(m_App->LoadSaveSettings(false), B_OK);
    shown = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(shown, "Saving Settings Error: Can't create settings directory \"" +
                                    SettingsDir() + "\", error code $"))
        << shown;
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}

TEST_F(SettingsTest, ASettingsFileThatIsADirectoryCannotBeOpenedForWriting) {
    // The inner directory keeps the one at the file's path from being empty, so it cannot simply
    // be removed or replaced. The checks at the end confirm that it is still there and that no
    // temporary file stayed beside it.
    std::filesystem::create_directories(SettingsFile() + "/occupied");
    m_App->m_SettingsHaveChanged = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_App->LoadSaveSettings(false), B_IS_A_DIRECTORY);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(shown, "Saving Settings Error: Can't open settings file "
                                "\"ChaffwickServer Settings\" in directory \"" +
                                    SettingsDir() + "\" for writing, error code $"))
        << shown;
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
    EXPECT_TRUE(FileExists(SettingsFile() + "/occupied"));
    EXPECT_EQ(FileCount(SettingsDir()), 1);
}

TEST_F(SettingsTest, AWriteThatFailsHalfwayKeepsTheOldFile) {
    m_App->m_PurgeAge = 1234;
    LoadSave(false, B_OK);
    const std::string before = ReadWholeFile(SettingsFile());

    // A file size limit makes every write past its first few bytes fail,
    // for root too, like a full disk. The error stream is left alone: it
    // might be a file as well.
    m_App->m_PurgeAge = 99;
    m_App->m_SettingsHaveChanged = true;
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    tiny.rlim_cur = 8;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can handle.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const status_t status = m_App->LoadSaveSettings(false);
    // The limit and the handler are restored before any further check, since a failing check
    // prints, and that output may go to a file too.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_NE(status, B_OK);
    // The old contents can survive only if the new ones are written to another file first and take
    // its place once complete.
    EXPECT_EQ(ReadWholeFile(SettingsFile()), before);
    EXPECT_EQ(FileCount(SettingsDir()), 1);
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}

TEST_F(SettingsTest, TheSettingsFileIsPrivateInAnOpenDirectory) {
    // Under this mask a file created with the usual mode 0666 would end up as 0644, so 0600 shows
    // that the save asks for a private file. The directory gets the ordinary 0755. The mask
    // belongs to the whole process and is put back right after the save.
    const mode_t oldMask = umask(022);
    LoadSave(false, B_OK);
    umask(oldMask);
    struct stat info;
    ASSERT_EQ(stat(SettingsFile().c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps the permission bits with the set-id and sticky
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(SettingsDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// Only names of the temporary files of a save of the settings file go.
TEST_F(SettingsTest, LoadingRemovesTheLeftoversOfASaveCutShort) {
    LoadSave(false, B_OK);
    const std::string leftover = SettingsDir() + "/.ChaffwickServer Settings.tmpQw3rT";
    // Each name misses the pattern in one way or another: the first has four characters after
    // ".tmp" where the leftover has five, the second belongs to the database, and the third has
    // neither the leading dot nor the ".tmp" part.
    const std::string others[] = {SettingsDir() + "/.ChaffwickServer Settings.tmpQw3r",
                                  SettingsDir() + "/.Chaffwick Database.tmpQw3rT",
                                  SettingsDir() + "/ChaffwickServer Settings.new"};
    WriteWholeFile(leftover, "partial");
    for (const std::string& other : others)
        WriteWholeFile(other, "keep");
    EXPECT_EQ(LoadSave(true, B_OK), "");
    EXPECT_FALSE(FileExists(leftover));
    for (const std::string& other : others)
        EXPECT_TRUE(FileExists(other)) << other;
}

namespace {

// Called at the steps of a save; an error returned for a step makes the save fail there. Refusing
// only Created stops it before there is a new file to clean up.
status_t RefuseTheTemporaryFile(BPrivate::SaveStep step) {
    return step == BPrivate::SaveStep::Created ? B_PERMISSION_DENIED : B_OK;
}

} // namespace

// A folder where no file can be made: read-only for real where a volume can
// be mounted, and through the storage layer's seam everywhere.
TEST_F(SettingsTest, ASettingsFolderThatCannotBeWrittenIsReported) {
    const std::string text = "Saving Settings Error: Can't open settings file \"ChaffwickServer "
                             "Settings\" in directory \"" +
                             SettingsDir() + "\" for writing, error code $";
    // A good file has to exist first, so that the failed save can be shown to leave it untouched.
    LoadSave(false, B_OK);
    const std::string before = ReadWholeFile(SettingsFile());
    m_App->m_PurgeAge = 99;

    BPrivate::SetSaveStepHook(RefuseTheTemporaryFile);
    // Set by hand, because the save above cleared the mark and assigning m_PurgeAge directly does
    // not set it.
    m_App->m_SettingsHaveChanged = true;
    std::string shown = LoadSave(false, B_PERMISSION_DENIED);
    // The hook applies to the whole process, so it is removed at once; otherwise later saves would
    // be refused as well.
    BPrivate::SetSaveStepHook(nullptr);
    EXPECT_TRUE(Contains(shown, text)) << shown;
    EXPECT_EQ(ReadWholeFile(SettingsFile()), before);
    EXPECT_EQ(FileCount(SettingsDir()), 1);
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);

    testing_support::SmallVolume volume(SettingsDir(), 64 * 1024);
    // The refusal through the hook has been checked by now, so a skip gives up only the part with
    // a real volume.
    if (!volume.Mounted())
        GTEST_SKIP() << "mounting a small volume is not allowed here";
    ASSERT_TRUE(volume.SetReadOnly(true));
    // The text is the same as before and only the status differs, now the one a read-only volume
    // gives.
    shown = LoadSave(false, B_READ_ONLY_DEVICE);
    EXPECT_TRUE(Contains(shown, text)) << shown;
    EXPECT_TRUE(m_App->m_SettingsHaveChanged);
}
