// How a save of the database treats what is already on disk: the modes of
// the files it makes, a database path that is a symbolic link, the leftovers
// of a save cut short, the lock that keeps two copies off one database and a
// save at exit that fails.
#include "DatabaseTestFixture.h"

#include <FileLock.h>
#include <SaveSteps.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The modes of the temporary files in s_Folder while a save writes them.
std::string s_Folder;
std::set<mode_t> s_TemporaryModes;

status_t NoteTemporaryModes(BPrivate::SaveStep step) {
    if (step != BPrivate::SaveStep::Written)
        return B_OK;
    for (const auto& entry : std::filesystem::directory_iterator(s_Folder))
        if (entry.path().filename().string().rfind(".Database.tmp", 0) == 0)
            s_TemporaryModes.insert(ModeOf(entry.path().string()));
    return B_OK;
}

class DatabaseSaveTest : public DatabaseTest {
protected:
    std::string LockPath() const { return DatabasePath() + ".lock"; }
};

} // namespace

TEST_F(DatabaseSaveTest, TheDatabaseAndItsBackupsArePrivate) {
    const mode_t oldMask = umask(022);
    s_Folder = m_Home.Root();
    BPrivate::SetSaveStepHook(NoteTemporaryModes);
    AddWord("word", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    m_App->m_DatabaseHasChanged = true;
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    BPrivate::SetSaveStepHook(nullptr);
    umask(oldMask);

    EXPECT_EQ(ModeOf(DatabasePath()), 0600u);
    EXPECT_EQ(ModeOf(BackupPath(0)), 0600u);
    EXPECT_EQ(s_TemporaryModes, std::set<mode_t>{0600});
}

TEST_F(DatabaseSaveTest, ADatabasePathThatIsALinkStaysALink) {
    std::filesystem::create_directory(m_Home.Path("elsewhere"));
    const std::string target = m_Home.Path("elsewhere/Words");
    WriteWholeFile(target, DatabaseHeader(1, 0) + "old\t0\t1\t0\n");
    std::filesystem::create_symlink("elsewhere/Words", DatabasePath());

    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    AddWord("new", 1, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;

    EXPECT_TRUE(std::filesystem::is_symlink(DatabasePath()));
    EXPECT_EQ(std::filesystem::read_symlink(DatabasePath()), "elsewhere/Words");
    EXPECT_TRUE(Contains(ReadWholeFile(target), "\nnew\t1\t1\t0\n"));
    // The backup keeps the name that the database has as configured.
    EXPECT_EQ(ReadWholeFile(BackupPath(0)), DatabaseHeader(1, 0) + "old\t0\t1\t0\n");
    EXPECT_FALSE(std::filesystem::is_symlink(BackupPath(0)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Home.Path("elsewhere")),
                            std::filesystem::directory_iterator()),
              2); // the file and its lock
}

TEST_F(DatabaseSaveTest, LeftoversOfACrashedSaveGoAtTheFirstUse) {
    WriteWholeFile(DatabasePath(), DatabaseHeader() + "word\t0\t1\t0\n");
    const std::string leftovers[] = {".Database.tmpAb3dE", "Database.tmpAb3dEf"};
    const std::string others[] = {
        ".Database.tmpAb3d",  ".Database.tmpAb3dEf",  ".Database.tmpAb-dE", "Database.tmpAb3dE",
        ".Other.tmpAb3dE",    "Database.tmpAb3dEf.x", "Database.backup 0",  "Database .tmpAb3dEf",
        ".Database.tmpZZZZZ", // a directory
    };
    for (const std::string& name : leftovers)
        WriteWholeFile(m_Home.Path(name), "partial");
    for (const std::string& name : others)
        if (name != ".Database.tmpZZZZZ")
            WriteWholeFile(m_Home.Path(name), "keep");
    std::filesystem::create_directory(m_Home.Path(".Database.tmpZZZZZ"));

    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    for (const std::string& name : leftovers)
        EXPECT_FALSE(FileExists(m_Home.Path(name))) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(FileExists(m_Home.Path(name))) << name;

    // Only at the first use: a later one leaves what it finds.
    WriteWholeFile(m_Home.Path(leftovers[0]), "partial");
    m_App->MakeDatabaseEmpty();
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_TRUE(FileExists(m_Home.Path(leftovers[0])));
}

TEST_F(DatabaseSaveTest, ACopyThatCannotTakeTheLockIsRefused) {
    WriteWholeFile(DatabasePath(), DatabaseHeader() + "word\t0\t1\t0\n");
    const std::string refusal =
        "Another copy of ChaffwickServer is using the database file \"" + DatabasePath() + "\"";
    {
        BPrivate::FileLock other(LockPath().c_str());
        ASSERT_EQ(other.InitCheck(), B_OK);

        EXPECT_EQ(Load(), B_BUSY);
        EXPECT_EQ(std::string(m_ErrorText).substr(0, refusal.size()), refusal);
        EXPECT_TRUE(m_App->m_WordMap.empty());

        AddWord("mine", 0, 0, 1);
        EXPECT_EQ(Save(), B_BUSY);
        EXPECT_TRUE(m_App->m_DatabaseHasChanged);
        EXPECT_EQ(m_App->DeleteDatabaseFile(m_ErrorText), B_BUSY);
        EXPECT_EQ(m_App->CreateDatabaseFile(m_ErrorText), B_BUSY);
        EXPECT_TRUE(Contains(ReadDatabase(), "\nword\t"));
        EXPECT_FALSE(FileExists(BackupPath(0)));
    }

    // Once the other copy lets go, this one works and holds the lock.
    m_App->MakeDatabaseEmpty();
    m_App->m_DatabaseHasChanged = false;
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_FALSE(LockIsFree(LockPath()));
    EXPECT_EQ(ModeOf(LockPath()), 0600u);
    EXPECT_EQ(ReadWholeFile(LockPath()), std::to_string(getpid()) + "\n");

    // Another name releases it; so does the end of the program.
    const std::string other = m_Home.Path("Other");
    m_App->m_DatabaseFileName = other.c_str();
    AddWord("other", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    EXPECT_TRUE(LockIsFree(LockPath()));
    EXPECT_FALSE(LockIsFree(other + ".lock"));
    DestroyApp();
    EXPECT_TRUE(LockIsFree(other + ".lock"));
}

TEST_F(DatabaseSaveTest, AFailedSaveAtExitIsReportedAndShutDownGoesOn) {
    const std::string missing = m_Home.Path("missing/Database");
    m_App->m_DatabaseFileName = missing.c_str();
    AddWord("word", 0, 1, 0);
    m_App->m_PurgeAge = 77;
    m_App->m_SettingsHaveChanged = true;

    testing::internal::CaptureStderr();
    DestroyApp();
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(shown, "Exiting Error: Can't open database file \"" + missing +
                                    "\" for writing, error code $80006003/"))
        << shown;
    // The settings were saved all the same.
    EXPECT_TRUE(FileExists(SettingsDir() + "/ChaffwickServer Settings"));
}
