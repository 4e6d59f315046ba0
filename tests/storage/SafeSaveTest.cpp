// The one routine that replaces a file whole: the old file stays untouched
// until the new one is complete and on the disk, a failure at any step
// leaves no temporary file, a symbolic link stays a link; and the lock file
// that keeps two writers apart.
#include "TestEnvironment.h"

#include <FileLock.h>
#include <SafeSave.h>
#include <SaveSteps.h>
#include <SavedFiles.h>
#include <WholeFile.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::SaveStep;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// The hook is a plain function that receives only the step, so the test tells it through this
// variable where to fail.
SaveStep s_FailingStep;

// Any status but B_OK stops the save at that step, and the caller gets it back unchanged.
status_t FailAtChosenStep(SaveStep step) {
    return step == s_FailingStep ? B_DEVICE_FULL : B_OK;
}

class SafeSaveTest : public ::testing::Test {
protected:
    // The hook outlives a single test, so it is cleared here even when a failed assertion ends the
    // test early.
    void TearDown() override { BPrivate::SetSaveStepHook(nullptr); }

    // Lists one level, including names that begin with a dot, so a temporary file left behind
    // shows up in the comparison.
    std::set<std::string> Entries(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Follows links and keeps the set-ID and sticky bits, so an unexpected special bit also fails
    // the comparison.
    mode_t ModeOf(const std::string& path) const {
        struct stat info;
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    testing_support::TemporaryHome m_Home;
};

} // namespace

TEST_F(SafeSaveTest, ReplacesTheFileWholeWithTheGivenMode) {
    const std::string path = m_Home.Path("file");
    WriteWholeFile(path, "old");
    const std::set<std::string> before = Entries(m_Home.Root());
    // Under this mask a file created with 0644 would end up as 0600. Finding 0644 later shows that
    // the mode is set regardless of the mask, which is process-wide and therefore put back.
    const mode_t oldMask = umask(077);
    {
        BPrivate::SafeSave save(path.c_str());
        ASSERT_EQ(save.Create(0644), B_OK);
        EXPECT_EQ(save.Target(), path);
        // Written in pieces, as a large file is.
        EXPECT_EQ(save.Write("first "), B_OK);
        EXPECT_EQ(save.Write("second"), B_OK);
        // The pieces go to the temporary file, so a reader still finds the old content until
        // Commit.
        EXPECT_EQ(ReadWholeFile(path), "old");
        EXPECT_EQ(save.Sync(), B_OK);
        EXPECT_EQ(save.Commit(), B_OK);
    }
    umask(oldMask);
    EXPECT_EQ(ReadWholeFile(path), "first second");
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_EQ(Entries(m_Home.Root()), before);

    EXPECT_EQ(BPrivate::ReplaceWholeFile(path.c_str(), "private", 0600), B_OK);
    EXPECT_EQ(ReadWholeFile(path), "private");
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(SafeSaveTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = m_Home.Path("file");
    WriteWholeFile(path, "old");
    const std::set<std::string> before = Entries(m_Home.Root());
    BPrivate::SetSaveStepHook(FailAtChosenStep);
    // One pass for each point where the hook can stop the save; the old content and the list of
    // names must come out the same each time.
    for (SaveStep step : {SaveStep::Created, SaveStep::Written, SaveStep::Synced}) {
        SCOPED_TRACE(int(step));
        s_FailingStep = step;
        EXPECT_EQ(BPrivate::ReplaceWholeFile(path.c_str(), "new", 0600), B_DEVICE_FULL);
        EXPECT_EQ(ReadWholeFile(path), "old");
        EXPECT_EQ(Entries(m_Home.Root()), before);
    }
    // A save abandoned before Commit leaves nothing either.
    BPrivate::SetSaveStepHook(nullptr);
    {
        // The inner block ends the object's life before the checks, since it is the destructor
        // that removes the uncommitted temporary file.
        BPrivate::SafeSave save(path.c_str());
        ASSERT_EQ(save.Create(0600), B_OK);
        EXPECT_EQ(save.Write("new"), B_OK);
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(Entries(m_Home.Root()), before);
}

TEST_F(SafeSaveTest, WhatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
    std::filesystem::create_directory(m_Home.Path("folder"));
    const std::set<std::string> before = Entries(m_Home.Root());
    // Each refusal has its own status, and the folder listing must stay as it was before the call.
    const struct {
        std::string path;
        status_t status;
    } cases[] = {
        {"", B_BAD_VALUE},
        {m_Home.Path("folder"), B_IS_A_DIRECTORY},
        {m_Home.Path("missing/file"), B_ENTRY_NOT_FOUND},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(BPrivate::ReplaceWholeFile(test.path.c_str(), "new", 0600), test.status);
        EXPECT_EQ(Entries(m_Home.Root()), before);
    }
    // The same empty path gets another status here: ReplaceWholeFile answers B_BAD_VALUE, Create
    // answers B_ENTRY_NOT_FOUND.
    BPrivate::SafeSave empty("");
    EXPECT_EQ(empty.Create(0600), B_ENTRY_NOT_FOUND);
}

TEST_F(SafeSaveTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    std::filesystem::create_directory(m_Home.Path("real"));
    WriteWholeFile(m_Home.Path("real/file"), "old");
    std::filesystem::create_symlink("real/file", m_Home.Path("second"));
    std::filesystem::create_symlink(m_Home.Path("second"), m_Home.Path("first"));

    // The save has to follow two links: "first" holds an absolute path to "second", which holds
    // "real/file", relative to the folder of the link itself. Replacing either link by a file
    // would fail the checks below.
    EXPECT_EQ(BPrivate::ReplaceWholeFile(m_Home.Path("first").c_str(), "new", 0600), B_OK);
    EXPECT_EQ(std::filesystem::read_symlink(m_Home.Path("first")), m_Home.Path("second"));
    EXPECT_EQ(std::filesystem::read_symlink(m_Home.Path("second")), "real/file");
    EXPECT_EQ(ReadWholeFile(m_Home.Path("real/file")), "new");
    EXPECT_EQ(Entries(m_Home.Path("real")), std::set<std::string>{"file"});

    // A link to a file that does not exist yet makes that file.
    std::filesystem::create_symlink("real/later", m_Home.Path("dangling"));
    EXPECT_EQ(BPrivate::ReplaceWholeFile(m_Home.Path("dangling").c_str(), "made", 0600), B_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(m_Home.Path("dangling")));
    EXPECT_EQ(ReadWholeFile(m_Home.Path("real/later")), "made");
}

// The temporary name repeats the leaf; a leaf too long for that still saves.
TEST_F(SafeSaveTest, TheTemporaryNameFitsBesideTheLongestLeaf) {
    // 255 bytes is the usual limit for one name, so nothing can be added to this leaf without
    // cutting it.
    const std::string path = m_Home.Path(std::string(255, 'n'));
    EXPECT_EQ(BPrivate::ReplaceWholeFile(path.c_str(), "long", 0600), B_OK);
    EXPECT_EQ(ReadWholeFile(path), "long");
    BPrivate::SafeSave save(path.c_str());
    ASSERT_EQ(save.Create(0600), B_OK);
    const std::string leaf = std::filesystem::path(save.TemporaryPath()).filename().string();
    EXPECT_EQ(leaf.size(), 255u);
    // The dot, 245 characters of the leaf and ".tmp" make 250, which leaves five characters to
    // reach 255. The leaf therefore loses its last ten characters in the temporary name.
    EXPECT_EQ(leaf.substr(0, 250), "." + std::string(245, 'n') + ".tmp");
}

TEST_F(SafeSaveTest, LinkOrCopyKeepsTheSourceUnderItsName) {
    const std::string source = m_Home.Path("source");
    WriteWholeFile(source, "content");
    WriteWholeFile(m_Home.Path("copy"), "replaced");
    ASSERT_EQ(BPrivate::LinkOrCopy(source, m_Home.Path("copy")), B_OK);
    EXPECT_EQ(ReadWholeFile(source), "content");
    EXPECT_EQ(ReadWholeFile(m_Home.Path("copy")), "content");
    struct stat sourceInfo, copyInfo;
    ASSERT_EQ(stat(source.c_str(), &sourceInfo), 0);
    ASSERT_EQ(stat(m_Home.Path("copy").c_str(), &copyInfo), 0);
    // Equal inode numbers show a hard link, not a copy, and that the earlier "copy" file was
    // replaced rather than written into.
    EXPECT_EQ(sourceInfo.st_ino, copyInfo.st_ino);

    // Across file systems there is no hard link: the content is copied.
    const std::string elsewhere = "/dev/shm/chaffwick-link-" + std::to_string(getpid());
    struct stat shared;
    // Equal device numbers would mean one file system, where a hard link works and the copying
    // path is never reached.
    if (stat("/dev/shm", &shared) != 0 || shared.st_dev == sourceInfo.st_dev)
        GTEST_SKIP() << "no second file system to copy across";
    WriteWholeFile(elsewhere, "across");
    EXPECT_EQ(BPrivate::LinkOrCopy(elsewhere, m_Home.Path("copy")), B_OK);
    EXPECT_EQ(ReadWholeFile(m_Home.Path("copy")), "across");
    EXPECT_EQ(ModeOf(m_Home.Path("copy")), 0600u);
    // This file lies outside the temporary home, so the test removes it itself.
    unlink(elsewhere.c_str());

    // A directory in the way is not replaced.
    std::filesystem::create_directories(m_Home.Path("folder/inside"));
    EXPECT_EQ(BPrivate::LinkOrCopy(source, m_Home.Path("folder")), B_IS_A_DIRECTORY);
}

TEST_F(SafeSaveTest, ALockThatIsTakenIsBusyWithoutWaiting) {
    const std::string path = m_Home.Path("file.lock");
    // No lock file exists yet, and asking for its owner gives -1.
    EXPECT_EQ(BPrivate::FileLock::Owner(path.c_str()), -1);
    {
        BPrivate::FileLock first(path.c_str(), BPrivate::FileLock::kDontWait);
        ASSERT_EQ(first.InitCheck(), B_OK);
        EXPECT_EQ(first.RecordOwner(), B_OK);
        EXPECT_EQ(BPrivate::FileLock::Owner(path.c_str()), getpid());
        // Both locks are taken in one process, so the lock has to belong to the open file. A
        // classic fcntl record lock belongs to the process and would let the second one through.
        BPrivate::FileLock second(path.c_str(), BPrivate::FileLock::kDontWait);
        EXPECT_EQ(second.InitCheck(), B_BUSY);
        // A lock that was not obtained must not put its own process ID over that of the holder.
        EXPECT_EQ(second.RecordOwner(), B_BUSY);
    }
    // The end of the block released the first lock, so the same path can be locked again at once.
    BPrivate::FileLock third(path.c_str(), BPrivate::FileLock::kDontWait);
    EXPECT_EQ(third.InitCheck(), B_OK);
    EXPECT_EQ(ModeOf(path), 0600u);
}

// WriteAll tells how much reached the descriptor, also when it fails part way.
TEST_F(SafeSaveTest, WriteAllCountsWhatWasWritten) {
    const std::string data(1 << 20, 'x');
    // Starts at a value that is wrong for the first call, so a count left unset is noticed. The
    // next call likewise has to bring it from the full size down to 0.
    size_t written = 1;

    const int file = open(m_Home.Path("all").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(file, 0);
    EXPECT_EQ(BPrivate::WriteAll(file, data, &written), B_OK);
    EXPECT_EQ(written, data.size());
    close(file);
    EXPECT_EQ(ReadWholeFile(m_Home.Path("all")), data);

    // Each write to /dev/full fails with ENOSPC, which gives a full disk without filling one.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(BPrivate::WriteAll(full, data, &written), B_DEVICE_FULL);
    EXPECT_EQ(written, 0u);
    close(full);

    // A pipe that nobody reads takes what fits and then would block.
    int ends[2];
    // Without O_NONBLOCK the write would wait forever once the pipe is full, as nothing reads from
    // it.
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    // The count must equal the capacity, so the data has to be larger than the pipe: 1 MiB against
    // 64 KiB on a usual Linux system.
    const int capacity = fcntl(ends[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    EXPECT_EQ(BPrivate::WriteAll(ends[1], data, &written), StatusFromErrno(EAGAIN));
    EXPECT_EQ(written, size_t(capacity));
    close(ends[0]);
    close(ends[1]);
}
