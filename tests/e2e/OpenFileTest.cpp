// Files opened with the program, as a file manager opens them through the
// desktop entry ("--open FILE..."): a database file switches the running
// server's database, a folder is reported on its error stream, and the
// desktop entry offers the program for both of its file types.
#include "CommandLineSupport.h"

#include <filesystem>
#include <unistd.h>

namespace {

class OpenFileTest : public CommandLineEndToEndTest {
protected:
    // The references are handled after the launch that brought them has
    // been answered, so the test asks until the server names the file.
    void ExpectDatabaseFileSoon(const std::string& path) {
        const std::string expected = ResultLine("Get DatabaseFile", Quoted(path));
        std::string named;
        for (int i = 0; i < 100 && named != expected; i++) {
            usleep(50000);
            named = RunClient({"get", "DatabaseFile"}).output;
        }
        EXPECT_EQ(named, expected);
    }
    std::string MakeDatabase(const std::string& name) {
        const std::string path = m_Home.Path(name);
        testing_support::WriteWholeFile(path, "Spam Database File\n");
        return path;
    }
    void Stop(RunningProgram& server) {
        ASSERT_TRUE(Send("_QRQ"));
        EXPECT_TRUE(server.WaitForExit(15));
    }
};

} // namespace

TEST_F(OpenFileTest, ADatabaseOpenedWithTheProgramBecomesTheRunningServersDatabase) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    const std::string database = MakeDatabase("Second Database");
    std::string errors;
    EXPECT_EQ(
        RunToEnd({CHAFFWICK_SERVER_PATH, "--open", database}, m_Home.Root(), 15, nullptr, &errors),
        0);
    EXPECT_EQ(errors, kShutdownLine);
    ExpectDatabaseFileSoon(database);
    Stop(*server);
}

TEST_F(OpenFileTest, AProgramStartedToOpenADatabaseServesWithIt) {
    const std::string database = MakeDatabase("Opened Database");
    auto server = StartServer({"--open", database});
    ASSERT_TRUE(WaitUntilServing());
    ExpectDatabaseFileSoon(database);
    Stop(*server);
}

TEST_F(OpenFileTest, AFolderIsReportedOnTheServersErrorStream) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    const std::string folder = m_Home.Path("mail folder");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(RunToEnd({CHAFFWICK_SERVER_PATH, "--open", folder}, m_Home.Root(), 15), 0);
    EXPECT_TRUE(WaitForErrorOutput(*server, "CommanderLooper::ProcessRefs: \"" + folder +
                                                "\" is not a file, can't do anything with it, "
                                                "error code $FFFFFFFF/-1"))
        << server->ErrorOutput();
    Stop(*server);
}

TEST_F(OpenFileTest, TheDesktopEntryOffersTheProgramForDatabasesAndMail) {
    ASSERT_EQ(RunServerCommand({"InstallThings"}).exitCode, 0);
    const std::string entry = testing_support::ReadWholeFile(
        m_Home.DataDir() + "/applications/quillmoss.ChaffwickServer.desktop");
    EXPECT_NE(entry.find("\nExec="), std::string::npos) << entry;
    const size_t line = entry.find("\nMimeType=");
    ASSERT_NE(line, std::string::npos) << entry;
    const std::string types = entry.substr(line + 10, entry.find('\n', line + 1) - line - 10);
    EXPECT_EQ(types, "text/x-email;text/x-vnd.quillmoss.spam_probability_database;");
}
