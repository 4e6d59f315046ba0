// Saves of the database that are cut short: by the end of the process at
// each step of a save, by a full disk and by a read-only folder. The file
// under the database's name always loads, with the old or the new words;
// a failed save keeps the changes in memory for a later Flush.
#include "DatabaseTestFixture.h"
#include "SmallVolume.h"

#include <SaveSteps.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using BPrivate::SaveStep;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

SaveStep s_ChosenStep;

status_t EndAtChosenStep(SaveStep step) {
    if (step == s_ChosenStep)
        _exit(0);
    return B_OK;
}

status_t FillDiskAtChosenStep(SaveStep step) {
    return step == s_ChosenStep ? B_DEVICE_FULL : B_OK;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DatabaseCrashTest : public DatabaseTest {
protected:
    void TearDown() override {
        BPrivate::SetSaveStepHook(nullptr);
        DatabaseTest::TearDown();
    }

    // A fresh application object, as the next start of the program has.
    void Restart() {
        m_App->m_DatabaseHasChanged = false;
        DestroyApp();
        m_App = std::make_unique<CWKApp>();
        m_App->DefaultSettings();
        m_App->m_SettingsHaveChanged = false;
        m_App->m_DatabaseFileName = DatabasePath().c_str();
    }

    // Saves the store in a child process that ends at step; true when the
    // child ended there.
    bool SaveInChildEndingAt(SaveStep step) {
        s_ChosenStep = step;
        const pid_t child = fork();
        if (child == 0) {
            BPrivate::SetSaveStepHook(EndAtChosenStep);
            Save();
            _exit(1);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    // The hidden temporary files beside the database.
    int TemporaryFileCount() const {
        int count = 0;
        for (const std::string& name : HomeEntries())
            count += name.rfind(".Database.tmp", 0) == 0 ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(DatabaseCrashTest, ASaveEndedAtAnyStepLeavesALoadableDatabase) {
    const std::string older = DatabaseHeader(1, 0) + "older\t0\t1\t0\n";
    const std::string old = DatabaseHeader(2, 0) + "old\t1\t1\t0\nolder\t0\t1\t0\n";
    const SaveStep steps[] = {SaveStep::Created,        SaveStep::Written, SaveStep::Synced,
                              SaveStep::BackupsShifted, SaveStep::Linked,  SaveStep::Renamed};
    for (SaveStep step : steps) {
        SCOPED_TRACE(int(step));
        Restart();
        for (int number = 0; number <= 9; number++)
            unlink(BackupPath(number).c_str());
        WriteDatabase(old);
        WriteWholeFile(BackupPath(0), older);
        ASSERT_EQ(Load(), B_OK) << m_ErrorText;
        AddWord("new", 2, 1, 0);

        ASSERT_TRUE(SaveInChildEndingAt(step));

        // The next start finds a database, and no leftovers once it is used.
        Restart();
        ASSERT_EQ(Load(), B_OK) << m_ErrorText;
        const bool saved = step == SaveStep::Renamed;
        EXPECT_EQ(m_App->m_WordMap.Find("new") != nullptr, saved);
        EXPECT_NE(m_App->m_WordMap.Find("old"), nullptr);
        EXPECT_EQ(TemporaryFileCount(), 0);

        // The backups: the older file, and the old one once it was linked.
        const bool linked = step == SaveStep::Linked || step == SaveStep::Renamed;
        const bool shifted = step == SaveStep::BackupsShifted || linked;
        if (linked)
            EXPECT_EQ(ReadWholeFile(BackupPath(0)), old);
        else
            EXPECT_EQ(FileExists(BackupPath(0)), !shifted);
        EXPECT_EQ(ReadWholeFile(BackupPath(shifted ? 1 : 0)), older);

        // And the next save works as ever.
        AddWord("later", 3, 1, 0);
        ASSERT_EQ(Save(), B_OK) << m_ErrorText;
        EXPECT_TRUE(Contains(ReadDatabase(), "\nlater\t3\t1\t0\n"));
    }
}

TEST_F(DatabaseCrashTest, AFullDiskKeepsTheOldFilesAndTheChangesForALaterFlush) {
    const std::string old = DatabaseHeader(1, 0) + "old\t1\t1\t0\n";
    WriteDatabase(old);
    WriteWholeFile(BackupPath(0), "backup 0");
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    AddWord("new", 2, 1, 0);
    const std::set<std::string> entries = HomeEntries();

    s_ChosenStep = SaveStep::Written;
    BPrivate::SetSaveStepHook(FillDiskAtChosenStep);
    EXPECT_EQ(Save(), B_DEVICE_FULL);
    EXPECT_EQ(std::string(m_ErrorText),
              "Problems when writing to database file \"" + DatabasePath() + "\"");
    EXPECT_EQ(ReadDatabase(), old);
    EXPECT_EQ(ReadWholeFile(BackupPath(0)), "backup 0");
    EXPECT_EQ(HomeEntries(), entries);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    BPrivate::SetSaveStepHook(nullptr);
    ASSERT_EQ(m_App->SaveDatabaseIfNeeded(m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_TRUE(Contains(ReadDatabase(), "\nnew\t2\t1\t0\n"));
    EXPECT_EQ(ReadWholeFile(BackupPath(0)), old);
    EXPECT_EQ(ReadWholeFile(BackupPath(1)), "backup 0");
}

// The same on a real small volume that fills up, and then turns read-only.
TEST_F(DatabaseCrashTest, ARealFullOrReadOnlyVolumeKeepsTheOldFiles) {
    const std::string folder = m_Home.Path("small");
    testing_support::SmallVolume volume(folder, 64 * 1024);
    if (!volume.Mounted())
        GTEST_SKIP() << "mounting a small volume is not allowed here";
    const std::string path = folder + "/Database";
    m_App->m_DatabaseFileName = path.c_str();
    const std::string old = DatabaseHeader(1, 0) + "old\t1\t1\t0\n";
    WriteWholeFile(path, old);
    WriteWholeFile(path + ".backup 0", "backup 0");
    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    for (int i = 0; i < 20000; i++)
        AddWord("word" + std::to_string(i), 0, 1, 0);

    EXPECT_EQ(Save(), B_DEVICE_FULL);
    EXPECT_EQ(std::string(m_ErrorText).substr(0, 24), "Error while writing word");
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(ReadWholeFile(path + ".backup 0"), "backup 0");
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    // A volume turns read-only only with no file open for writing: the lock
    // goes first, and cannot be taken again there.
    m_App->m_DatabaseLock.reset();
    ASSERT_TRUE(volume.SetReadOnly(true));
    EXPECT_EQ(Save(), B_READ_ONLY_DEVICE);
    EXPECT_EQ(std::string(m_ErrorText), "Can't open database file \"" + path + "\" for writing");
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    // With room again, a later save succeeds.
    ASSERT_TRUE(volume.SetReadOnly(false));
    while (m_App->m_WordMap.size() > 10)
        m_App->m_WordMap.Erase(std::prev(m_App->m_WordMap.end()));
    EXPECT_EQ(Save(), B_OK) << m_ErrorText;
    EXPECT_EQ(ReadWholeFile(path + ".backup 0"), old);
    m_App->m_DatabaseFileName = DatabasePath().c_str();
}
