/*
 * Checks opening, reading, writing and listing against a real temporary directory, and looks at
 * the results on disk with separate helpers, not only through the classes under test. The file
 * tests run from open modes to what an open file allows, then to the ways of naming it and the
 * unset state. The directory tests share a fixture with two files and a subdirectory, and cover
 * the listing position, creation and lookup. The last test is for the free function that makes a
 * whole chain of directories.
 */
#include "TestEnvironment.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// With this flag the kernel closes the descriptor on exec, so a program started by the process
// does not inherit it.
bool ClosesOnExec(int fd) {
    return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
}

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits. A
// failed stat gives 0.
mode_t PermissionsOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class FileTest : public testing::Test {
protected:
    testing_support::TemporaryHome m_Home;
    // Initialised from m_Home, which must therefore be declared first.
    std::string m_Path = m_Home.Path("file");
};

TEST_F(FileTest, OpenModesCreateEraseRefuseAndAppend) {
    struct Case {
        const char* name;
        bool exists;
        uint32 mode;
        status_t status;
        std::string content; // after writing "new"
    };
    // Writing starts at 0 unless the mode says otherwise, so new covers only the first 3 bytes of
    // "old content" and leaves "new content". Erasing first leaves just "new", and opening at the
    // end gives "old contentnew". Where opening fails, the row expects the file unchanged or still
    // missing.
    const Case cases[] = {
        {"read-only, missing", false, B_READ_ONLY, B_ENTRY_NOT_FOUND, "<missing>"},
        {"write-only, missing", false, B_WRITE_ONLY, B_ENTRY_NOT_FOUND, "<missing>"},
        {"create", false, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "new"},
        {"create over existing", true, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "new content"},
        {"erase", true, B_WRITE_ONLY | B_ERASE_FILE, B_OK, "new"},
        {"fail if exists", true, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
         "old content"},
        {"fail if exists, missing", false, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK,
         "new"},
        {"open at end", true, B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "old contentnew"},
        {"read-write", true, B_READ_WRITE, B_OK, "new content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, so this also works for the first row.
        std::filesystem::remove(m_Path);
        if (c.exists)
            WriteWholeFile(m_Path, "old content");
        {
            // The inner block closes the file before its content is read back.
            BFile file(m_Path.c_str(), c.mode);
            ASSERT_EQ(file.InitCheck(), c.status);
            if (c.status == B_OK) {
                // Opened without blocking, it blocks again, and keeps its mode.
                const int flags = fcntl(file.Descriptor(), F_GETFL);
                EXPECT_EQ(flags & O_NONBLOCK, 0);
                // The B_ modes are compared directly with the system's flags, so this relies on
                // both using the same values for access and appending.
                EXPECT_EQ(flags & (O_ACCMODE | O_APPEND), int(c.mode & (O_ACCMODE | O_APPEND)));
                EXPECT_EQ(file.Write("new", 3), 3);
            }
        }
        EXPECT_EQ(FileExists(m_Path) ? ReadWholeFile(m_Path) : "<missing>", c.content);
    }
}

TEST_F(FileTest, TheOpenModeDecidesWhatTheFileAllows) {
    WriteWholeFile(m_Path, "data");
    char buffer[4];
    {
        BFile file(m_Path.c_str(), B_READ_ONLY);
        EXPECT_TRUE(file.IsReadable());
        EXPECT_FALSE(file.IsWritable());
        // A call that the mode does not allow answers B_NOT_ALLOWED, which tells it apart from an
        // unset file.
        EXPECT_EQ(file.Write("x", 1), B_NOT_ALLOWED);
        EXPECT_EQ(file.WriteAt(0, "x", 1), B_NOT_ALLOWED);
        EXPECT_EQ(file.SetSize(0), B_NOT_ALLOWED);
        EXPECT_EQ(file.Read(buffer, 4), 4);
    }
    {
        BFile file(m_Path.c_str(), B_WRITE_ONLY);
        EXPECT_FALSE(file.IsReadable());
        EXPECT_TRUE(file.IsWritable());
        EXPECT_EQ(file.Read(buffer, 4), B_NOT_ALLOWED);
        EXPECT_EQ(file.ReadAt(0, buffer, 4), B_NOT_ALLOWED);
    }
    // The refused writes and the refused resize left the file as it was.
    EXPECT_EQ(ReadWholeFile(m_Path), "data");
}

TEST_F(FileTest, SizesSyncAndDescriptorsThatCloseOnExec) {
    BFile file(m_Path.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(ClosesOnExec(file.Descriptor()));
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    // Of the ten digits the first four stay, although the position is still at 10.
    EXPECT_EQ(file.SetSize(4), B_OK);
    off_t size = 0;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(file.Sync(), B_OK);
    EXPECT_EQ(ReadWholeFile(m_Path), "0123");

    BNode node(m_Path.c_str());
    EXPECT_TRUE(ClosesOnExec(node.Descriptor()));
    BDirectory directory(m_Home.Root().c_str());
    EXPECT_TRUE(ClosesOnExec(directory.Descriptor()));
}

TEST_F(FileTest, ADirectoryIsNoFile) {
    // The system lets a directory be opened for reading, so this case needs a check of its own,
    // while opening for writing already fails in the system. Both must give the same error.
    EXPECT_EQ(BFile(m_Home.Root().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
    EXPECT_EQ(BFile(m_Home.Root().c_str(), B_READ_WRITE).InitCheck(), B_IS_A_DIRECTORY);
}

TEST_F(FileTest, FilesOpenFromReferencesEntriesAndDirectories) {
    WriteWholeFile(m_Path, "data");
    BDirectory directory(m_Home.Root().c_str());
    entry_ref ref(m_Path.c_str());
    BEntry entry(m_Path.c_str());
    EXPECT_EQ(BFile(&ref, B_READ_ONLY).InitCheck(), B_OK);
    EXPECT_EQ(BFile(&entry, B_READ_ONLY).InitCheck(), B_OK);
    EXPECT_EQ(BFile(&directory, "file", B_READ_ONLY).InitCheck(), B_OK);
    // An absolute path is taken as it stands and is not joined to the directory.
    EXPECT_EQ(BFile(&directory, m_Path.c_str(), B_READ_ONLY).InitCheck(), B_OK);
    EXPECT_STREQ(BFile(&directory, "file", B_READ_ONLY).PathName(), m_Path.c_str());

    BDirectory unset;
    BEntry unsetEntry;
    EXPECT_EQ(BFile(&unset, "file", B_READ_ONLY).InitCheck(), B_NO_INIT);
    EXPECT_EQ(BFile(&unsetEntry, B_READ_ONLY).InitCheck(), B_NO_INIT);
    // A null name is a bad value. The unset directory and entry above answer B_NO_INIT instead.
    EXPECT_EQ(BFile(&directory, nullptr, B_READ_ONLY).InitCheck(), B_BAD_VALUE);
}

TEST_F(FileTest, AnUnsetFileAnswersNoInit) {
    BFile file;
    char buffer[4];
    off_t size;
    EXPECT_EQ(file.InitCheck(), B_NO_INIT);
    EXPECT_EQ(file.Read(buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.Write(buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.ReadAt(0, buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.Seek(0, SEEK_SET), B_NO_INIT);
    // Position returns an offset, so an error code takes its place here.
    EXPECT_EQ(file.Position(), B_NO_INIT);
    EXPECT_EQ(file.GetSize(&size), B_NO_INIT);
    EXPECT_EQ(file.SetSize(0), B_NO_INIT);
    EXPECT_EQ(file.Sync(), B_NO_INIT);
    EXPECT_FALSE(file.IsReadable());
}

// A directory with two files and a subdirectory.
class DirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_Home.Path("dir/sub"));
        WriteWholeFile(m_Home.Path("dir/one"), "1");
        WriteWholeFile(m_Home.Path("dir/two"), "2");
        // A fatal failure in SetUp skips the test body, so the tests can rely on an open
        // directory.
        ASSERT_EQ(m_Directory.SetTo(m_Home.Path("dir").c_str()), B_OK);
    }

    testing_support::TemporaryHome m_Home;
    BDirectory m_Directory;
};

TEST_F(DirectoryTest, EntriesComeWithoutDotsAndEndWithEntryNotFound) {
    // A set is used because a file system lists names in no fixed order.
    std::set<std::string> names;
    BEntry entry;
    while (m_Directory.GetNextEntry(&entry) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        ASSERT_EQ(entry.GetName(name), B_OK);
        names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"one", "sub", "two"}));
    EXPECT_EQ(m_Directory.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
    // The end is lasting: asking again gives the same answer and does not start over.
    EXPECT_EQ(m_Directory.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);

    // Without this the next loop would end at once, as the listing is used up.
    ASSERT_EQ(m_Directory.Rewind(), B_OK);
    std::set<std::string> paths;
    entry_ref ref;
    while (m_Directory.GetNextRef(&ref) == B_OK)
        paths.insert(ref.Path());
    EXPECT_EQ(paths, (std::set<std::string>{m_Home.Path("dir/one"), m_Home.Path("dir/sub"),
                                            m_Home.Path("dir/two")}));
    EXPECT_EQ(m_Directory.GetNextRef(&ref), B_ENTRY_NOT_FOUND);

    // The listing is at its end here, yet all three entries are counted, so counting cannot start
    // from the current position.
    EXPECT_EQ(m_Directory.CountEntries(), 3);
    EXPECT_EQ(m_Directory.GetNextRef(&ref), B_OK) << "counting leaves the listing at its start";
}

TEST_F(DirectoryTest, OnlyDirectoriesOpen) {
    EXPECT_EQ(BDirectory(m_Home.Path("dir/one").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
    EXPECT_EQ(BDirectory(m_Home.Path("none").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    BDirectory sub(&m_Directory, "sub");
    EXPECT_EQ(sub.InitCheck(), B_OK);
    EXPECT_STREQ(sub.PathName(), m_Home.Path("dir/sub").c_str());
    BEntry parent;
    EXPECT_EQ(sub.GetEntry(&parent), B_OK);
    // GetEntry gives the directory's own entry, dir/sub, whatever the variable is called.
    EXPECT_STREQ(BPath(&parent).Path(), m_Home.Path("dir/sub").c_str());

    BDirectory unset;
    entry_ref ref;
    EXPECT_EQ(unset.GetNextRef(&ref), B_NO_INIT);
    // CountEntries answers 0 for an unset directory, so a caller cannot tell it from an empty one
    // by the count alone.
    EXPECT_EQ(unset.CountEntries(), 0);
    EXPECT_EQ(unset.CreateFile("x", nullptr), B_NO_INIT);
}

TEST_F(DirectoryTest, CreatesFilesAndDirectoriesInside) {
    BFile file;
    // The last argument makes an existing file an error. With false the file is opened and erased
    // instead.
    EXPECT_EQ(m_Directory.CreateFile("one", &file, true), B_FILE_EXISTS);
    EXPECT_EQ(ReadWholeFile(m_Home.Path("dir/one")), "1");
    EXPECT_EQ(m_Directory.CreateFile("one", &file, false), B_OK);
    EXPECT_EQ(ReadWholeFile(m_Home.Path("dir/one")), "") << "an existing file is erased";
    EXPECT_EQ(m_Directory.CreateFile("new", &file), B_OK);
    EXPECT_EQ(file.Write("n", 1), 1);
    // The file is still open, so what was written has to be visible without closing or syncing it.
    EXPECT_EQ(ReadWholeFile(m_Home.Path("dir/new")), "n");

    BDirectory made;
    EXPECT_EQ(m_Directory.CreateDirectory("made", &made), B_OK);
    EXPECT_STREQ(made.PathName(), m_Home.Path("dir/made").c_str());
    // Null is accepted when the new directory is not wanted as an object.
    EXPECT_EQ(m_Directory.CreateDirectory("made", nullptr), B_FILE_EXISTS);
    // Only one level is made, unlike create_directory, which also makes missing parents.
    EXPECT_EQ(m_Directory.CreateDirectory("none/deeper", nullptr), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, ContainsAndFindEntryLookInside) {
    EXPECT_TRUE(m_Directory.Contains("one"));
    EXPECT_TRUE(m_Directory.Contains("one", B_FILE_NODE));
    // The second argument narrows the match to one kind of node. Without it a file and a directory
    // both count.
    EXPECT_FALSE(m_Directory.Contains("one", B_DIRECTORY_NODE));
    EXPECT_TRUE(m_Directory.Contains("sub", B_DIRECTORY_NODE));
    EXPECT_FALSE(m_Directory.Contains("none"));
    // An absolute path counts when it lies below the directory. What decides is the resolved
    // place, so ../dir, which leads back to the directory itself, does not.
    EXPECT_TRUE(m_Directory.Contains(m_Home.Path("dir/sub").c_str()));
    EXPECT_FALSE(m_Directory.Contains(m_Home.Root().c_str())) << "outside the directory";
    EXPECT_FALSE(m_Directory.Contains("../dir")) << "the directory itself";

    BEntry entry;
    EXPECT_EQ(m_Directory.FindEntry("two", &entry), B_OK);
    EXPECT_STREQ(BPath(&entry).Path(), m_Home.Path("dir/two").c_str());
    EXPECT_EQ(m_Directory.FindEntry("none", &entry), B_ENTRY_NOT_FOUND);
    // The entry still held dir/two, and a failed search must unset it so that no old result
    // remains.
    EXPECT_EQ(entry.InitCheck(), B_NO_INIT);
}

TEST(CreateDirectoryTest, MakesTheMissingParentsWithTheMode) {
    testing_support::TemporaryHome home;
    const std::string path = home.Path("x/y/z");
    EXPECT_EQ(create_directory(path.c_str(), 0700), B_OK);
    // A usual umask such as 022 takes bits only from group and others, and 0700 has none there, so
    // the mode can be compared exactly. The parent gets the same mode as the last directory.
    EXPECT_EQ(PermissionsOf(home.Path("x")), mode_t(0700));
    EXPECT_EQ(PermissionsOf(path), mode_t(0700));
    EXPECT_EQ(create_directory(path.c_str(), 0700), B_OK) << "an existing directory is fine";
    // The double and the trailing slash must not count as empty names.
    EXPECT_EQ(create_directory((path + "//w/").c_str(), 0755), B_OK);
    EXPECT_TRUE(FileExists(path + "/w"));

    WriteWholeFile(home.Path("file"), "");
    // An existing path is accepted only if it is a directory. A file at its end or on the way
    // gives the same error.
    EXPECT_EQ(create_directory(home.Path("file").c_str(), 0700), B_NOT_A_DIRECTORY);
    EXPECT_EQ(create_directory(home.Path("file/below").c_str(), 0700), B_NOT_A_DIRECTORY);
    EXPECT_EQ(create_directory("", 0700), B_BAD_VALUE);
}
