// Where an add-on given by name or path is found, and the folders searched.
#include "TestEnvironment.h"

#include <AddOnSearch.h>

#include <Errors.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace MailDaemon;
using testing_support::WriteWholeFile;

namespace {

class AddOnSearchTest : public testing::Test {
protected:
    // Makes the folder under the test's temporary home, with any missing parents, and returns its
    // full path for building lists and expected results.
    std::string Folder(const std::string& name) {
        const std::string path = m_Home.Path(name);
        std::filesystem::create_directories(path);
        return path;
    }

    testing_support::TemporaryHome m_Home;
};

// Empty entries in the list are dropped: "/a::/b:" leaves /a and /b. The folder beside the program
// comes last, where /opt/bin leads to its sibling /opt/lib.
TEST_F(AddOnSearchTest, TheFoldersAreTheListsThenTheOneBesideTheProgram) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {"/opt/lib/chaffwick/mail-filters"}},
        {"/a", {"/a", "/opt/lib/chaffwick/mail-filters"}},
        {"/a::/b:", {"/a", "/b", "/opt/lib/chaffwick/mail-filters"}},
        {":", {"/opt/lib/chaffwick/mail-filters"}},
    };
    for (const auto& [list, folders] : cases) {
        SCOPED_TRACE("'" + list + "'");
        EXPECT_EQ(AddOnSearch(list, "/opt/bin").Folders(), folders);
    }
}

// Outbox.so lies in both folders, so the first one in the list must win. Quipster.so is a regular
// file only in the second, so the search has to pass over the folder of that name and go on.
TEST_F(AddOnSearchTest, ANameIsTheFirstFoldersNameDotSo) {
    const std::string first = Folder("first");
    const std::string second = Folder("second");
    WriteWholeFile(second + "/Quipster.so", "");
    WriteWholeFile(second + "/Outbox.so", "");
    WriteWholeFile(first + "/Outbox.so", "");
    // A folder of the add-on's name is no add-on.
    std::filesystem::create_directories(first + "/Quipster.so");
    const AddOnSearch search(first + ":" + second, "");

    // The suffix is added only where it is missing: "Outbox" and "Outbox.so" lead to the same
    // file.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Outbox", first + "/Outbox.so"},
        {"Outbox.so", first + "/Outbox.so"},
        {"Quipster", second + "/Quipster.so"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        std::string path;
        std::string error;
        EXPECT_EQ(search.Resolve(name, &path, &error), B_OK) << error;
        EXPECT_EQ(path, expected);
    }
}

TEST_F(AddOnSearchTest, APathIsMadeAbsoluteAndMustNameAFile) {
    const std::string folder = Folder("addons");
    WriteWholeFile(folder + "/Mine.so", "");
    // The current folder belongs to the whole process, so it is saved here and put back at the
    // end. The checks in between are EXPECTs, which let a failing test still reach that last line.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_Home.Root());
    const AddOnSearch search("", "");
    std::string path;
    std::string error;

    // The relative path is taken from the current folder and its dot parts are removed, so
    // "./addons/../addons/Mine.so" becomes Mine.so directly under the addons folder.
    EXPECT_EQ(search.Resolve("./addons/../addons/Mine.so", &path, &error), B_OK) << error;
    EXPECT_EQ(path, folder + "/Mine.so");
    EXPECT_EQ(search.Resolve("addons/Missing.so", &path, &error), B_ENTRY_NOT_FOUND);
    // The message shows the absolute path, not the relative one that was asked for.
    EXPECT_EQ(error, "no add-on file '" + folder + "/Missing.so'");
    std::filesystem::current_path(before);
}

TEST_F(AddOnSearchTest, AMissingNameSaysWhereItWasLookedFor) {
    const std::string folder = Folder("empty");
    std::string path;
    std::string error;
    EXPECT_EQ(AddOnSearch(folder, "/opt/bin").Resolve("Nothing", &path, &error), B_ENTRY_NOT_FOUND);
    // The message gives the name with its suffix, then each searched folder in quotes, in the
    // order of the search.
    EXPECT_EQ(error,
              "no add-on 'Nothing.so' in '" + folder + "' '/opt/lib/chaffwick/mail-filters'");
}

TEST_F(AddOnSearchTest, TheEnvironmentGivesTheListAndTheProgramsFolder) {
    testing_support::ScopedVariable list("CHAFFWICK_MAIL_FILTERS", "/x:/y");
    // On Linux this link leads to the running executable, here the test program itself, so the
    // expected folder depends on where the tests were built.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    // The parent folder is left by "..", which lexically_normal resolves in the text alone, so the
    // folder need not exist.
    const std::string beside =
        (program.parent_path() / "../lib/chaffwick/mail-filters").lexically_normal();
    EXPECT_EQ(AddOnSearch::FromEnvironment().Folders(),
              (std::vector<std::string>{"/x", "/y", beside}));
}

} // namespace
