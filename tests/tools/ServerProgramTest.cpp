// Which ChaffwickServer the client starts: the one beside it, else the
// first on PATH, passing over what cannot be run and relative folders.
#include "ServerProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ServerProgramTest : public ::testing::Test {
protected:
    // A folder of the home, with a ChaffwickServer of the given mode, or a
    // folder of that name for mode 0.
    std::string Folder(const std::string& name, mode_t mode) {
        const std::string folder = m_Home.Path(name);
        std::filesystem::create_directories(folder);
        const std::string program = folder + "/ChaffwickServer";
        if (mode == 0) {
            std::filesystem::create_directories(program);
        } else {
            testing_support::WriteWholeFile(program, "#!/bin/sh\n");
            chmod(program.c_str(), mode);
        }
        return folder;
    }

    testing_support::TemporaryHome m_Home;
};

TEST_F(ServerProgramTest, FindsTheProgramBesideTheClientThenOnPath) {
    const std::string beside = Folder("beside", 0755);
    const std::string first = Folder("first", 0755);
    const std::string second = Folder("second", 0755);
    const std::string plain = Folder("plain", 0644);
    const std::string folder = Folder("folder", 0);
    const std::string empty = m_Home.Path("empty");
    std::filesystem::create_directories(empty);
    const struct {
        const char* name;
        std::string own;
        std::string path;
        std::string found;
    } cases[] = {
        {"beside before PATH", beside, first, beside + "/ChaffwickServer"},
        {"PATH in order", empty, empty + "::" + first + ":" + second, first + "/ChaffwickServer"},
        {"no own folder", "", first, first + "/ChaffwickServer"},
        {"not executable, a folder", plain, folder + ":" + plain + ":" + second,
         second + "/ChaffwickServer"},
        // Relative folders are passed over, the empty one as well, though
        // the working directory holds beside/ChaffwickServer.
        {"relative folders", empty, ":.:beside:beside/:" + empty, ""},
    };
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Home.Root());
    for (const auto& c : cases)
        EXPECT_EQ(client::FindServerProgram(c.own, c.path.c_str()), c.found) << c.name;
    std::filesystem::current_path(previous);
    EXPECT_EQ(client::FindServerProgram(beside, nullptr), beside + "/ChaffwickServer");
    EXPECT_EQ(client::FindServerProgram(empty, nullptr), "");
}

TEST(ServerProgramFolderTest, IsTheFolderOfThisProgram) {
    const std::string folder = client::OwnProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

} // namespace
