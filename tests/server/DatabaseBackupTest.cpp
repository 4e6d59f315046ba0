/*
 * Saves, creates and deletes the word database in a temporary home and checks what becomes of the
 * file, its numbered backups and the change mark. A test arranges marker files with MakeSeries or
 * a long name with PathOfLength, puts a word into the store through AddWord, calls the application
 * object and reads the files back. The failing cases look at the status, at m_ErrorText and at
 * what must have stayed as it was. The store in memory matters as much as the files: after a
 * failed save it must still hold its words and count as changed.
 */
#include "DatabaseTestFixture.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

class DatabaseBackupTest : public DatabaseTest {
protected:
    // Puts "backup N" into each listed backup and "current" into the file.
    void MakeSeries(std::initializer_list<int> numbers) {
        // The markers are not valid databases. A save works from the words in memory and does not
        // parse the old file, so a marker simply shows where that file ended up.
        WriteDatabase("current");
        for (int number : numbers)
            WriteWholeFile(BackupPath(number), "backup " + std::to_string(number));
    }

    // A path of exactly length bytes in the test's home, its directories
    // created.
    std::string PathOfLength(size_t length) {
        std::string path = m_Home.Root();
        // Each round adds 200 bytes and stops with 2 to 201 bytes to go, so the leaf gets 1 to 200
        // bytes. With a root of 20 bytes and a length of 1013, the rest goes 993, 793, 593, 393,
        // 193: four directories and a leaf of 192 bytes. The subtraction is unsigned, so length
        // must exceed the root's by at least 2.
        while (length - path.size() > 201) {
            path += "/" + std::string(199, 'd');
            std::filesystem::create_directory(path);
        }
        return path + "/" + std::string(length - path.size() - 1, 'f');
    }
};

} // namespace

TEST_F(DatabaseBackupTest, TheFirstSaveMakesNoBackup) {
    AddWord("word", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    EXPECT_TRUE(FileExists(DatabasePath()));
    // With no file under the database's name before the save, there is nothing to move to number
    // 0.
    EXPECT_FALSE(FileExists(BackupPath(0)));
}

TEST_F(DatabaseBackupTest, SaveShiftsOnlyTheRunUpToTheFirstGap) {
    // Number 2 is free, so 1 moves to 2, 0 to 1 and the file to 0. Number 3 lies behind the gap
    // and keeps its place.
    MakeSeries({0, 1, 3});
    AddWord("word", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;

    EXPECT_EQ(ReadWholeFile(BackupPath(0)), "current");
    EXPECT_EQ(ReadWholeFile(BackupPath(1)), "backup 0");
    EXPECT_EQ(ReadWholeFile(BackupPath(2)), "backup 1");
    EXPECT_EQ(ReadWholeFile(BackupPath(3)), "backup 3");
    EXPECT_FALSE(FileExists(BackupPath(4)));
    EXPECT_NE(ReadDatabase().find("\nword\t"), std::string::npos);
}

TEST_F(DatabaseBackupTest, WithAllTenBackupsTheOldestIsDropped) {
    MakeSeries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    AddWord("word", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;

    EXPECT_EQ(ReadWholeFile(BackupPath(0)), "current");
    // Number 9 now holds "backup 8"; the former "backup 9" was overwritten, and the series does
    // not grow to a number 10.
    for (int number = 1; number <= 9; number++)
        EXPECT_EQ(ReadWholeFile(BackupPath(number)), "backup " + std::to_string(number - 1));
    EXPECT_FALSE(FileExists(BackupPath(10)));
}

TEST_F(DatabaseBackupTest, CreateKeepsTheOldFileAsTheNewestBackup) {
    MakeSeries({0});
    AddWord("word", 3, 1, 0);
    // A total and a word that are not zero beforehand make the reset visible below.
    m_App->m_TotalGenuineMessages = 4;
    ASSERT_EQ(m_App->CreateDatabaseFile(m_ErrorText), B_OK) << m_ErrorText;

    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 0u);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
    const std::string content = ReadDatabase();
    // The first header line carries the time of the save, so the comparison starts after it. The
    // totals line must then be all that is left, which shows that no word was written.
    EXPECT_EQ(content.substr(content.find('\n') + 1),
              "Classifications and total messages:\tGenuine\t0\tSpam\t0\n");
    EXPECT_EQ(ReadWholeFile(BackupPath(0)), "current");
    EXPECT_EQ(ReadWholeFile(BackupPath(1)), "backup 0");
}

TEST_F(DatabaseBackupTest, DeleteRemovesTheFileAndItsTenBackupsOnly) {
    MakeSeries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Two names that nearly match: one number past the series, and one that merely begins like the
    // database's name.
    WriteWholeFile(BackupPath(10), "not a backup");
    WriteWholeFile(m_Home.Path("Database other"), "unrelated");
    AddWord("word", 0, 1, 0);

    ASSERT_EQ(m_App->DeleteDatabaseFile(m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_FALSE(FileExists(DatabasePath()));
    for (int number = 0; number <= 9; number++)
        EXPECT_FALSE(FileExists(BackupPath(number))) << number;
    EXPECT_TRUE(FileExists(BackupPath(10)));
    EXPECT_TRUE(FileExists(m_Home.Path("Database other")));
    EXPECT_TRUE(m_App->m_WordMap.empty());
    // An emptied store that still counted as changed would bring the deleted file back at the next
    // SaveDatabaseIfNeeded.
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

TEST_F(DatabaseBackupTest, DeleteWithoutTheFileStillRemovesTheBackups) {
    MakeSeries({0, 5});
    unlink(DatabasePath().c_str());

    // The missing file decides the status but does not end the work: both backups go, even number
    // 5 behind a gap.
    EXPECT_EQ(m_App->DeleteDatabaseFile(m_ErrorText), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(std::string(m_ErrorText),
              "While deleting, failed to remove file \"" + DatabasePath() + "\"");
    EXPECT_FALSE(FileExists(BackupPath(0)));
    EXPECT_FALSE(FileExists(BackupPath(5)));
}

TEST_F(DatabaseBackupTest, AMissingDirectoryIsReported) {
    const std::string path = m_Home.Path("missing/Database");
    m_App->m_DatabaseFileName = path.c_str();

    EXPECT_NE(m_App->MakeBackup(m_ErrorText), B_OK);
    EXPECT_EQ(std::string(m_ErrorText), "While making backup, failed to make a BEntry for \"" +
                                            path + "\" (maybe the directory doesn't exist?)");
    EXPECT_NE(m_App->DeleteDatabaseFile(m_ErrorText), B_OK);
    EXPECT_EQ(std::string(m_ErrorText), "While deleting, failed to make BEntry for \"" + path +
                                            "\" (does the directory exist?)");
    AddWord("word", 0, 1, 0);
    EXPECT_EQ(Save(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(std::string(m_ErrorText), "Can't open database file \"" + path + "\" for writing");
    // The word stays marked as unsaved, so a later save can still write it.
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);
}

// In a fresh home the settings directory, where the default database lives,
// does not exist yet: creating the database makes it; other missing
// directories stay an error (above).
TEST_F(DatabaseBackupTest, CreatingTheDefaultDatabaseMakesTheSettingsDirectory) {
    m_App->DefaultSettings();
    ASSERT_FALSE(testing_support::FileExists(SettingsDir()));
    EXPECT_EQ(m_App->CreateDatabaseFile(m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_TRUE(testing_support::FileExists(SettingsDir() + "/Chaffwick Database"));
    m_App->m_SettingsHaveChanged = false;
}

// Every failed save leaves the file, its backups and the directory as they
// were, and the store still marked as changed.
TEST_F(DatabaseBackupTest, AFailedSaveLeavesTheOldFileAndBackupsIntact) {
    const std::string path = DatabasePath();
    const auto fileBackups = [this] { MakeSeries({0, 1}); };
    const auto fileBackupsKept = [this] {
        EXPECT_EQ(ReadWholeFile(BackupPath(0)), "backup 0");
        EXPECT_EQ(ReadWholeFile(BackupPath(1)), "backup 1");
    };
    // Ten backups that are directories with content cannot be moved.
    const auto directoryBackups = [this] {
        MakeSeries({});
        // A file cannot be renamed over a directory, and with all ten numbers taken there is no
        // gap to shift into. The "keep" files show afterwards that each directory is still under
        // its own number.
        for (int number = 0; number <= 9; number++) {
            std::filesystem::remove_all(BackupPath(number));
            std::filesystem::create_directory(BackupPath(number));
            WriteWholeFile(BackupPath(number) + "/keep", std::to_string(number));
        }
    };
    const auto directoryBackupsKept = [this] {
        for (int number = 0; number <= 9; number++) {
            EXPECT_EQ(ReadWholeFile(BackupPath(number) + "/keep"), std::to_string(number));
            std::filesystem::remove_all(BackupPath(number));
        }
    };
    // The words decide where the write error shows. 20000 lines come to about 309,000 bytes, so
    // writing fails while words are still being added. A single word leaves so little text that
    // the error appears only at the flush, although the header by itself is already longer than
    // the 100 bytes allowed.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> checkBackups;
        int words;
        bool limitFileSize; // makes writes fail, even for root
        status_t status;
        std::string textStart;
    } cases[] = {
        {"a write error in the words", fileBackups, fileBackupsKept, 20000, true, B_POSIX_EFBIG,
         "Error while writing word \"word"},
        {"a write error when flushing", fileBackups, fileBackupsKept, 1, true, B_POSIX_EFBIG,
         "Problems when writing to database file \"" + path + "\""},
        {"the backup cannot be renamed", directoryBackups, directoryBackupsKept, 1, false,
         B_IS_A_DIRECTORY,
         "While making backup, failed to rename \"" + path + "\" to \"Database.backup 0\""},
    };

    // The lock of this copy is there before the saves.
    ASSERT_EQ(m_App->LockDatabase(m_ErrorText), B_OK);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        test.arrange();
        for (int i = 0; i < test.words; i++)
            AddWord("word" + std::to_string(i), 0, 1, 0);
        // Taken after the arranging and with the lock file present, so that a temporary file left
        // by the failed save would show as a difference.
        const std::set<std::string> entries = HomeEntries();

        rlimit oldLimit;
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        rlimit limit = oldLimit;
        limit.rlim_cur = 100;
        // A write past the limit raises SIGXFSZ, which ends the process by default; when it is
        // ignored, the write fails with EFBIG instead. The limit holds for the whole process, so
        // it is lifted right after the save, before the checks write anything. Lowering just the
        // soft limit is what allows raising it again without privileges.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        if (test.limitFileSize)
            setrlimit(RLIMIT_FSIZE, &limit);
        const status_t status = Save();
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(status, test.status);
        // Only the start is compared, as the word at which writing stops depends on buffering.
        EXPECT_EQ(std::string(m_ErrorText).substr(0, test.textStart.size()), test.textStart);
        EXPECT_EQ(ReadDatabase(), "current");
        EXPECT_EQ(HomeEntries(), entries);
        EXPECT_TRUE(m_App->m_DatabaseHasChanged);
        EXPECT_EQ(m_App->m_WordCount, unsigned(test.words));
        test.checkBackups();
        // The next case adds words of the same names and counts them, so it needs an empty store.
        m_App->MakeDatabaseEmpty();
    }
}

TEST_F(DatabaseBackupTest, ALeafWithoutRoomForTheTemporaryFileIsNotSaved) {
    // Names are commonly limited to 255 bytes, and the temporary copy needs ten more than the
    // leaf: 250 makes 260 and fails, while 245 below makes exactly 255.
    const std::string path = m_Home.Path(std::string(250, 'n'));
    m_App->m_DatabaseFileName = path.c_str();
    WriteWholeFile(path, "current");
    AddWord("word", 0, 1, 0);

    EXPECT_EQ(Save(), B_NAME_TOO_LONG);
    EXPECT_EQ(std::string(m_ErrorText), "Can't open database file \"" + path + "\" for writing");
    EXPECT_EQ(ReadWholeFile(path), "current");
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    // The longest leaf that names may have still saves, with its backups.
    const std::string longest = m_Home.Path(std::string(245, 'l'));
    m_App->m_DatabaseFileName = longest.c_str();
    EXPECT_EQ(Save(), B_OK) << m_ErrorText;
    // The first save found no file to back up. Marking the store again allows a second save, which
    // does.
    m_App->m_DatabaseHasChanged = true;
    EXPECT_EQ(Save(), B_OK) << m_ErrorText;
    EXPECT_TRUE(FileExists(longest + ".backup 0"));
}

TEST_F(DatabaseBackupTest, APathTooLongForThePlatformIsRefused) {
    // The longest name that leaves room for the temporary copy's suffix in a
    // path name of the platform (1,023 bytes) still saves, with backups.
    const std::string longest = PathOfLength(1013);
    m_App->m_DatabaseFileName = longest.c_str();
    AddWord("word", 0, 1, 0);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    m_App->m_DatabaseHasChanged = true;
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    EXPECT_TRUE(FileExists(longest + ".backup 0"));

    const std::string tooLong = longest + "x";
    m_App->m_DatabaseFileName = tooLong.c_str();
    m_App->m_DatabaseHasChanged = true;
    const std::string text = "The database file name \"" + tooLong +
                             "\" is too long: at most 1013 bytes leave room for the names of its "
                             "backups and of its temporary copy";
    EXPECT_EQ(Save(), B_NAME_TOO_LONG);
    EXPECT_EQ(std::string(m_ErrorText), text);
    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);

    // The test can create these two names itself, so the refusals that follow come from the length
    // rule and not from the file system. They must come before anything is moved or removed.
    WriteWholeFile(tooLong, "current");
    WriteWholeFile(tooLong + ".backup 0", "backup 0");
    EXPECT_EQ(Save(), B_NAME_TOO_LONG);
    EXPECT_EQ(m_App->MakeBackup(m_ErrorText), B_NAME_TOO_LONG);
    EXPECT_EQ(std::string(m_ErrorText), text);
    EXPECT_EQ(ReadWholeFile(tooLong), "current");

    EXPECT_EQ(m_App->DeleteDatabaseFile(m_ErrorText), B_NAME_TOO_LONG);
    EXPECT_EQ(std::string(m_ErrorText), text);
    EXPECT_TRUE(FileExists(tooLong));
    EXPECT_TRUE(FileExists(tooLong + ".backup 0"));
    // The refused delete keeps the store in memory as well as the files.
    EXPECT_EQ(m_App->m_WordCount, 1u);

    // Nothing else was left in the directory.
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(longest).parent_path()))
        names.insert(entry.path().filename().string());
    const std::string leaf = std::filesystem::path(longest).filename().string();
    // The long name has no lock file and no temporary copy: it was refused before either was made.
    // Its two entries are the ones this test wrote.
    EXPECT_EQ(names, (std::set<std::string>{leaf, leaf + ".backup 0", leaf + ".lock", leaf + "x",
                                            leaf + "x.backup 0"}));
}
