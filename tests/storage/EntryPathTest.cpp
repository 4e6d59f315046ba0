/*
 * Checks how paths, entries and references turn a piece of text into a location, inside a small
 * tree that is also the current directory. Relative input is therefore resolved against a known
 * root, and results are compared with absolute paths built by At. The path tests cover
 * normalising, joining and length limits, and the entry tests go on to links, renaming, removal
 * and parents. BPath is used throughout to read back where an entry points. Unset objects answer
 * B_NO_INIT where a status is returned, which is kept apart from the errors for bad input.
 */
#include "TestEnvironment.h"

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Given a null buffer, realpath allocates its result, which must be freed. On failure it returns
// null, which free accepts, and the result is an empty string.
std::string RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string result = resolved != nullptr ? resolved : "";
    free(resolved);
    return result;
}

} // namespace

// A tree to resolve paths in, with the current directory at its root:
// a/, a/b/, f (a file). Root() is the resolved root.
class StorageTreeTest : public testing::Test {
protected:
    // The root is resolved because the temporary directory may itself lie behind a symbolic link,
    // while the checks expect paths with their parent links resolved. The old current directory
    // must be saved before the change, as it belongs to the whole process.
    void SetUp() override {
        std::filesystem::create_directories(m_Home.Path("a/b"));
        WriteWholeFile(m_Home.Path("f"), "file");
        m_Root = RealPath(m_Home.Root());
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }
    // Runs before the members are destroyed, so the process has left the tree by the time m_Home
    // goes.
    void TearDown() override { std::filesystem::current_path(m_SavedDirectory); }

    const std::string& Root() const { return m_Root; }
    std::string At(const std::string& relative) const { return m_Root + "/" + relative; }

private:
    testing_support::TemporaryHome m_Home;
    std::string m_Root;
    std::filesystem::path m_SavedDirectory;
};

using PathTest = StorageTreeTest;

TEST_F(PathTest, SettingNormalisesWhereNeededAndOtherwiseTakesThePathAsItStands) {
    struct Case {
        std::string path;
        const char* leaf;
        bool normalize;
        std::string expected; // empty when an error is expected
        status_t status;
    };
    // A plain absolute path is taken without a look at the disk, so /nonexistent/x/y passes until
    // normalising is asked for. Relative paths and dot components are resolved in any case, and
    // then the parent must exist: a/new passes with only its leaf missing, a/missing/c fails. A
    // leaf argument is joined first, so a with ../f gives f, but it must not be absolute.
    const Case cases[] = {
        {At("a/b"), nullptr, false, At("a/b"), B_OK},
        {Root() + "//a///b/", nullptr, false, At("a/b"), B_OK},
        {"/nonexistent/x/y", nullptr, false, "/nonexistent/x/y", B_OK},
        {"/nonexistent/x/y", nullptr, true, "", B_ENTRY_NOT_FOUND},
        {At("a/new"), nullptr, true, At("a/new"), B_OK},
        {"a/b", nullptr, false, At("a/b"), B_OK},
        {"a/missing/c", nullptr, false, "", B_ENTRY_NOT_FOUND},
        {".", nullptr, false, Root(), B_OK},
        {At("a/./b/.."), nullptr, false, At("a"), B_OK},
        {At("a/../f"), nullptr, false, At("f"), B_OK},
        {At("a"), "b/c", false, At("a/b/c"), B_OK},
        {At("a"), "../f", false, At("f"), B_OK},
        {At("a"), "", false, At("a"), B_OK},
        {At("a"), "/abs", false, "", B_BAD_VALUE},
        {At("f/x"), nullptr, true, "", B_NOT_A_DIRECTORY},
        {"/", nullptr, false, "/", B_OK},
        {"/", nullptr, true, "/", B_OK},
        {"", nullptr, false, "", B_BAD_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " + " + (c.leaf != nullptr ? c.leaf : "(no leaf)") +
                     (c.normalize ? " normalised" : ""));
        BPath path;
        EXPECT_EQ(path.SetTo(c.path.c_str(), c.leaf, c.normalize), c.status);
        EXPECT_EQ(path.InitCheck(), c.status);
        // EXPECT_STREQ takes two null pointers as equal, so a failing row checks that Path returns
        // null.
        EXPECT_STREQ(path.Path(), c.status == B_OK ? c.expected.c_str() : nullptr);
    }
}

TEST_F(PathTest, ParentLinksAreResolvedButALeafLinkIsKept) {
    ASSERT_EQ(symlink(At("a").c_str(), At("link").c_str()), 0);
    // In link/b the link is part of the parent and becomes a. On its own it is the leaf, and
    // stays.
    EXPECT_STREQ(BPath(At("link/b").c_str(), nullptr, true).Path(), At("a/b").c_str());
    EXPECT_STREQ(BPath(At("link").c_str(), nullptr, true).Path(), At("link").c_str());
}

TEST_F(PathTest, OverlongNamesAndPathsAreRefused) {
    // A single name may have 255 bytes. One more is refused, both as a leaf and as a relative
    // path.
    const std::string longest(255, 'n');
    EXPECT_EQ(BPath(Root().c_str(), longest.c_str()).InitCheck(), B_OK);
    EXPECT_EQ(BPath(Root().c_str(), (longest + "n").c_str()).InitCheck(), B_NAME_TOO_LONG);
    EXPECT_EQ(BPath((longest + "n").c_str()).InitCheck(), B_NAME_TOO_LONG);

    std::string path;
    // A pass adds a slash and up to 100 letters. The last is cut to what is left, so the length
    // ends at exactly B_PATH_NAME_LENGTH - 1, which leaves one byte for the terminating zero.
    while (path.size() < size_t(B_PATH_NAME_LENGTH) - 1)
        path += "/" + std::string(std::min<size_t>(100, B_PATH_NAME_LENGTH - 2 - path.size()), 'd');
    ASSERT_EQ(path.size(), size_t(B_PATH_NAME_LENGTH) - 1);
    // None of these directories exist, which does not matter for a plain absolute path.
    EXPECT_EQ(BPath(path.c_str()).InitCheck(), B_OK);
    EXPECT_EQ(BPath((path + "d").c_str()).InitCheck(), B_NAME_TOO_LONG);
}

TEST_F(PathTest, AppendAddsRelativePathsAndKeepsThePathOnFailure) {
    BPath path(At("a").c_str());
    EXPECT_EQ(path.Append("b"), B_OK);
    EXPECT_STREQ(path.Path(), At("a/b").c_str());
    // Neither c nor d exists, but the joined path is plain and absolute, so it is not looked up.
    EXPECT_EQ(path.Append("c/d"), B_OK);
    EXPECT_STREQ(path.Path(), At("a/b/c/d").c_str());
    EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
    EXPECT_EQ(path.Append("x/../y", true), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(path.Append(nullptr), B_BAD_VALUE);
    // The three refused appends, an absolute path, a missing parent and a null, leave both the
    // path and its status as they were.
    EXPECT_STREQ(path.Path(), At("a/b/c/d").c_str());
    EXPECT_EQ(path.InitCheck(), B_OK);

    BPath unset;
    EXPECT_EQ(unset.Append("x"), B_NO_INIT);
}

TEST_F(PathTest, LeafParentAndComparison) {
    BPath root("/");
    EXPECT_STREQ(root.Leaf(), "");
    BPath parent;
    // The root has an empty leaf and no parent, whereas the parent of /a below is the root itself.
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);

    BPath file(At("a/b").c_str());
    EXPECT_STREQ(file.Leaf(), "b");
    EXPECT_EQ(file.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), At("a").c_str());
    EXPECT_EQ(BPath("/a").GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/");

    // Both sides are normalised when set, so the trailing slash and the relative form end up as
    // the same text.
    EXPECT_TRUE(BPath((Root() + "/a/").c_str()) == BPath("a"));
    EXPECT_TRUE(BPath("a") != BPath("f"));
    EXPECT_TRUE(BPath() == BPath());

    BPath unset;
    EXPECT_EQ(unset.Path(), nullptr);
    EXPECT_EQ(unset.Leaf(), nullptr);
    EXPECT_EQ(unset.GetParent(&parent), B_NO_INIT);
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
}

TEST_F(PathTest, MadeFromEntriesReferencesAndDirectories) {
    BEntry entry("a/b");
    EXPECT_STREQ(BPath(&entry).Path(), At("a/b").c_str());
    entry_ref ref(At("f").c_str());
    EXPECT_STREQ(BPath(&ref).Path(), At("f").c_str());
    BDirectory directory("a");
    EXPECT_STREQ(BPath(&directory, "b").Path(), At("a/b").c_str());

    BEntry unsetEntry;
    BDirectory unsetDirectory;
    EXPECT_EQ(BPath(&unsetEntry).InitCheck(), B_NO_INIT);
    EXPECT_EQ(BPath(&unsetDirectory).InitCheck(), B_NO_INIT);
    // The cast picks one constructor, since a bare nullptr would fit several. A null reference is
    // a bad value, not an unset object.
    EXPECT_EQ(BPath(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

using EntryTest = StorageTreeTest;

TEST_F(EntryTest, TheParentMustExistButTheEntryNeedNot) {
    BEntry missing("a/none");
    // A missing leaf is no error when the entry is set, so Exists has to be asked. Only a parent
    // that is missing or is a file makes InitCheck fail.
    EXPECT_EQ(missing.InitCheck(), B_OK);
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(BEntry("none/x").InitCheck(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(BEntry("f/x").InitCheck(), B_NOT_A_DIRECTORY);

    BEntry file("f");
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(BEntry("a").IsDirectory());
    off_t size = 0;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(missing.GetSize(&size), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, TraversingFollowsLinkChainsAndStopsAtLoops) {
    ASSERT_EQ(symlink("../f", At("a/to-file").c_str()), 0); // relative to the link's directory
    // Following chain takes two steps: first to a/to-file, then to ../f read from a/, which is f
    // in the root.
    ASSERT_EQ(symlink(At("a/to-file").c_str(), At("chain").c_str()), 0);
    ASSERT_EQ(symlink("a/none", At("dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop2", At("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", At("loop2").c_str()), 0);

    BEntry link("chain", false);
    EXPECT_TRUE(link.IsSymLink());
    EXPECT_STREQ(BPath(&link).Path(), At("chain").c_str());

    BEntry followed("chain", true);
    ASSERT_EQ(followed.InitCheck(), B_OK);
    EXPECT_STREQ(BPath(&followed).Path(), At("f").c_str());
    EXPECT_TRUE(followed.IsFile());

    BEntry dangling("dangling", true);
    // Following ends well at a/none, as its parent a exists. The entry then names the missing
    // target, not the link.
    ASSERT_EQ(dangling.InitCheck(), B_OK);
    EXPECT_STREQ(BPath(&dangling).Path(), At("a/none").c_str());
    EXPECT_FALSE(dangling.Exists());

    // The two links point at each other, so following them gives up with an error. Without
    // following, the link itself opens normally.
    EXPECT_EQ(BEntry("loop1", true).InitCheck(), B_LINK_LIMIT);
    EXPECT_TRUE(BEntry("loop1", false).IsSymLink());
}

TEST_F(EntryTest, RenameTakesLeavesAndRelativePathsAgainstTheEntrysDirectory) {
    struct Case {
        const char* target;
        std::string expected;
    };
    // Targets start from a/, where the entry lies, not from the current directory: ../up gives up
    // in the root of the tree, while from the current directory it would fall outside the tree.
    const Case cases[] = {
        {"renamed", At("a/renamed")},
        {"b/moved", At("a/b/moved")},
        {"../up", At("up")},
        {nullptr, At("a/b/absolute")}, // the absolute path below
    };
    WriteWholeFile(At("a/file"), "content");
    BEntry entry(At("a/file").c_str());
    for (const Case& c : cases) {
        std::string target = c.target != nullptr ? c.target : At("a/b/absolute");
        SCOPED_TRACE(target);
        // Copied before the rename, because the entry reports its new path afterwards.
        std::string before = BPath(&entry).Path();
        ASSERT_EQ(entry.Rename(target.c_str()), B_OK);
        EXPECT_STREQ(BPath(&entry).Path(), c.expected.c_str()) << "the entry follows";
        EXPECT_FALSE(FileExists(before));
        EXPECT_EQ(ReadWholeFile(c.expected), "content");
        // Put it back in a/ so that relative targets start from there again.
        ASSERT_EQ(entry.Rename(At("a/file").c_str()), B_OK);
    }
}

TEST_F(EntryTest, RenameReplacesAnExistingTargetOnlyWhenAskedTo) {
    WriteWholeFile(At("a/old"), "old");
    WriteWholeFile(At("a/new"), "new");
    BEntry entry(At("a/new").c_str());
    // The refusal must leave both files and the entry's own path alone, as the next two checks
    // show.
    EXPECT_EQ(entry.Rename("old", false), B_FILE_EXISTS);
    EXPECT_EQ(ReadWholeFile(At("a/old")), "old");
    EXPECT_STREQ(BPath(&entry).Path(), At("a/new").c_str());

    EXPECT_EQ(entry.Rename("old", true), B_OK);
    EXPECT_EQ(ReadWholeFile(At("a/old")), "new");
    EXPECT_FALSE(FileExists(At("a/new")));

    BEntry missing("a/none");
    EXPECT_EQ(missing.Rename("other"), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(entry.Rename(""), B_BAD_VALUE);
    EXPECT_EQ(BEntry().Rename("x"), B_NO_INIT);
}

TEST_F(EntryTest, RemoveTakesFilesAndEmptyDirectories) {
    std::filesystem::create_directories(At("empty"));
    WriteWholeFile(At("a/b/inside"), "x");
    BEntry file("f");
    EXPECT_EQ(file.Remove(), B_OK);
    EXPECT_FALSE(file.Exists());
    // The entry still names its path after the removal, so a second try finds nothing there, and
    // does not answer B_NO_INIT.
    EXPECT_EQ(file.Remove(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(BEntry("empty").Remove(), B_OK);
    EXPECT_FALSE(FileExists(At("empty")));
    // Removal does not descend: a directory with a file in it is refused and keeps its contents.
    EXPECT_EQ(BEntry("a/b").Remove(), B_DIRECTORY_NOT_EMPTY);
    EXPECT_TRUE(FileExists(At("a/b/inside")));
    EXPECT_EQ(BEntry().Remove(), B_NO_INIT);
}

TEST_F(EntryTest, NamesParentsAndReferences) {
    BEntry entry("a/b");
    // GetName is given no size, so the caller must supply a buffer for the longest name.
    char name[B_FILE_NAME_LENGTH];
    EXPECT_EQ(entry.GetName(name), B_OK);
    EXPECT_STREQ(name, "b");

    BEntry parent;
    EXPECT_EQ(entry.GetParent(&parent), B_OK);
    EXPECT_STREQ(BPath(&parent).Path(), At("a").c_str());
    // Source and target are one object here, so the parent must be worked out before the target is
    // overwritten.
    EXPECT_EQ(parent.GetParent(&parent), B_OK) << "an entry may be its own parent's target";
    EXPECT_STREQ(BPath(&parent).Path(), Root().c_str());
    BDirectory directory;
    EXPECT_EQ(entry.GetParent(&directory), B_OK);
    EXPECT_STREQ(directory.PathName(), At("a").c_str());
    EXPECT_EQ(BEntry("/").GetParent(&parent), B_ENTRY_NOT_FOUND);

    entry_ref ref;
    EXPECT_EQ(entry.GetRef(&ref), B_OK);
    // A reference carries the full absolute path, which lets it be compared with one made from
    // text and turned back into an entry.
    EXPECT_STREQ(ref.Path(), At("a/b").c_str());
    EXPECT_STREQ(ref.Name(), "b");
    EXPECT_EQ(BEntry(&ref).InitCheck(), B_OK);
    EXPECT_TRUE(ref == entry_ref(At("a/b").c_str()));
    EXPECT_STREQ(entry_ref().Name(), "");

    BEntry unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unset.GetRef(&ref), B_NO_INIT);
    EXPECT_EQ(unset.GetName(name), B_NO_INIT);
    EXPECT_FALSE(unset.Exists());
}

TEST_F(EntryTest, ReferencesForPathsAreAbsoluteAndKeepALeafLink) {
    ASSERT_EQ(symlink("f", At("link").c_str()), 0);
    entry_ref ref;
    // The dot component goes away as in a normalised path. The link below is a leaf and is not
    // followed to f.
    EXPECT_EQ(get_ref_for_path("a/./b", &ref), B_OK);
    EXPECT_STREQ(ref.Path(), At("a/b").c_str());
    EXPECT_EQ(get_ref_for_path("link", &ref), B_OK);
    EXPECT_STREQ(ref.Path(), At("link").c_str());
    EXPECT_EQ(get_ref_for_path("none/x", &ref), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(get_ref_for_path(nullptr, &ref), B_BAD_VALUE);
    EXPECT_EQ(get_ref_for_path("f", nullptr), B_BAD_VALUE);
}
