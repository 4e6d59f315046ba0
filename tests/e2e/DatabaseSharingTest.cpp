// Two servers of one user that do not find each other (different runtime
// folders, as under cron or a mail transfer agent) never work on one
// database at once: the second refuses, saying why, until the first quits.
#include "CommandLineSupport.h"

#include <filesystem>
#include <string>

// Each server trains one message, and the totals in the file at the end show whether both
// survived.
TEST_F(CommandLineEndToEndTest, TwoServersNeverShareTheDatabase) {
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    const std::string genuine = WriteMail("genuine.eml", kGenuineMail);
    const std::string otherRuntime = m_Home.Path("other-runtime");
    std::filesystem::create_directory(otherRuntime);
    // Replaces the folder's permissions with 0700, since a runtime folder must be open to its
    // owner alone.
    std::filesystem::permissions(otherRuntime, std::filesystem::perms::owner_all);

    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);

    auto first = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    // Makes the first server use the database before the second one asks for it.
    const Run trainedFirst = RunClient({"set", "Spam", spam});
    EXPECT_EQ(trainedFirst.exitCode, 0) << trainedFirst.errors;

    // Declared outside the block because this server must outlive the changed variable and be
    // asked again later.
    std::unique_ptr<RunningProgram> second;
    {
        // Covers the server and its client alike, so this client reaches the second server. The
        // old value returns at the end of the block.
        testing_support::ScopedVariable runtime("XDG_RUNTIME_DIR", otherRuntime);
        second = StartServer();
        ASSERT_TRUE(WaitUntilServing());
        const Run refused = RunClient({"set", "Genuine", genuine});
        EXPECT_EQ(refused.exitCode, 1);
        const std::string shown = refused.output + refused.errors;
        // The process number differs from run to run, so the message is checked in two parts
        // around it.
        EXPECT_NE(shown.find("Another copy of ChaffwickServer (process "), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("is using the database file \"" + m_Home.ConfigDir() +
                             "/Chaffwick/Chaffwick Database\""),
                  std::string::npos)
            << shown;
    }

    // With the variable restored, this quit goes to the first server, and its exit is awaited
    // before the second tries again.
    EXPECT_EQ(RunClient({"quit"}).exitCode, 0);
    EXPECT_TRUE(first->WaitForExit(20));

    {
        testing_support::ScopedVariable runtime("XDG_RUNTIME_DIR", otherRuntime);
        // The command refused earlier now succeeds in the same second process, without a restart.
        const Run trainedSecond = RunClient({"set", "Genuine", genuine});
        EXPECT_EQ(trainedSecond.exitCode, 0) << trainedSecond.output << trainedSecond.errors;
        EXPECT_EQ(RunClient({"quit"}).exitCode, 0);
        EXPECT_TRUE(second->WaitForExit(20));
    }

    const std::string database =
        testing_support::ReadWholeFile(m_Home.ConfigDir() + "/Chaffwick/Chaffwick Database");
    // A lost update would leave one count at 0, and a refused attempt that was stored after all
    // would make Genuine 2.
    EXPECT_NE(database.find("\nClassifications and total messages:\tGenuine\t1\tSpam\t1\n"),
              std::string::npos)
        << database.substr(0, 300);
}
