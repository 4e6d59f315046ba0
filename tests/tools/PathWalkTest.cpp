// The files that paths stand for: Maildirs, plain folders with and without
// recursion, hidden names, links to folders, and folders that cannot be read.
#include "PathWalk.h"

#include "TestEnvironment.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::WriteWholeFile;

// Each entry is expected to be B_OK, so a test that waits for an unreadable folder looks at the
// walked list itself.
std::vector<std::string> Files(const std::vector<client::WalkedPath>& walked) {
    std::vector<std::string> files;
    for (const client::WalkedPath& path : walked) {
        EXPECT_EQ(path.status, B_OK) << path.path;
        files.push_back(path.path);
    }
    return files;
}

class PathWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Wanted files stand beside ones that must not turn up: tmp, names with a leading dot, and
        // a loose file in the Maildir. 2:2,S is made before 1:2,S, so that the order of creation
        // cannot pass for name order.
        for (const char* file :
             {"Maildir/cur/2:2,S", "Maildir/cur/1:2,S", "Maildir/new/3", "Maildir/tmp/4",
              "Maildir/.Junk/cur/5", "Maildir/.Junk/new/6", "Maildir/.hidden", "Maildir/loose",
              "mail/a.eml", "mail/.b.eml", "mail/sub/c.eml", "mail/sub/deeper/d.eml",
              "mail/box/cur/e", "mail/box/new/f", "mail/box/tmp/g", "mail/.hidden/h"}) {
            std::filesystem::create_directories(
                std::filesystem::path(m_Home.Path(file)).parent_path());
            WriteWholeFile(m_Home.Path(file), "Subject: x\n\nbody\n");
        }
        // The link leads to a folder that the walk also reaches directly. If links to folders were
        // followed, c.eml and d.eml would come twice.
        std::filesystem::create_directory_symlink(m_Home.Path("mail/sub"),
                                                  m_Home.Path("mail/link"));
        // The tests name their paths relative to the home and expect them back in that form, so
        // the working directory has to be there.
        ASSERT_EQ(chdir(m_Home.Root().c_str()), 0);
    }

    // TearDown runs before the fixture is destroyed, so the process has left the home's folder by
    // the time m_Home goes.
    void TearDown() override { std::filesystem::current_path("/"); }

    testing_support::TemporaryHome m_Home;
};

TEST_F(PathWalkTest, AMaildirGivesItsCurAndNewInNameOrder) {
    // Although recursion is on, the sub-folder .Junk is not entered, nor are tmp and the loose
    // file listed. The second call names .Junk itself, and its trailing slash is not doubled in
    // the results.
    EXPECT_EQ(
        Files(client::WalkPaths({"Maildir"}, true)),
        (std::vector<std::string>{"Maildir/cur/1:2,S", "Maildir/cur/2:2,S", "Maildir/new/3"}));
    // A Maildir++ folder is read when named.
    EXPECT_EQ(Files(client::WalkPaths({"Maildir/.Junk/"}, false)),
              (std::vector<std::string>{"Maildir/.Junk/cur/5", "Maildir/.Junk/new/6"}));
}

TEST_F(PathWalkTest, AFolderGivesItsVisibleFilesAndWithRecursionItsSubFolders) {
    EXPECT_EQ(Files(client::WalkPaths({"mail"}, false)), (std::vector<std::string>{"mail/a.eml"}));
    // mail/box is recognised as a Maildir on the way down: its cur and new are read and tmp/g is
    // left out. The link and the hidden names are passed over.
    EXPECT_EQ(Files(client::WalkPaths({"mail"}, true)),
              (std::vector<std::string>{"mail/a.eml", "mail/box/cur/e", "mail/box/new/f",
                                        "mail/sub/c.eml", "mail/sub/deeper/d.eml"}));
    // Paths that are no folder come as given, in the order given; whoever
    // reads them says what is wrong.
    EXPECT_EQ(Files(client::WalkPaths({"missing.eml", "mail/.b.eml", "mail/link/c.eml"}, false)),
              (std::vector<std::string>{"missing.eml", "mail/.b.eml", "mail/link/c.eml"}));
}

TEST_F(PathWalkTest, AFolderThatCannotBeReadIsReportedInItsPlace) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    std::filesystem::create_directory(m_Home.Path("mail/closed"));
    std::filesystem::permissions(m_Home.Path("mail/closed"), std::filesystem::perms::none);
    const std::vector<client::WalkedPath> walked = client::WalkPaths({"mail"}, true);
    // The rights are given back before the first ASSERT, which could end the test and leave behind
    // a folder that cannot be opened.
    std::filesystem::permissions(m_Home.Path("mail/closed"), std::filesystem::perms::owner_all);
    // These are the five files of the recursive walk above and one entry for the closed folder, so
    // the walk goes on after the failure.
    ASSERT_EQ(walked.size(), 6u);
    EXPECT_EQ(walked[2].path, "mail/closed");
    EXPECT_EQ(walked[2].status, B_PERMISSION_DENIED);
}

} // namespace
