// Only one server runs per user: a second start hands its arguments to the
// running copy and ends at once, and two starts at the same moment leave one.
#include "ServerTestSupport.h"

#include <unistd.h>

TEST_F(ServerEndToEndTest, SecondStartHandsItsArgumentsOverAndExitsWithoutWritingFiles) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());

    std::string output;
    std::string errors;
    EXPECT_EQ(RunToEnd({CHAFFWICK_SERVER_PATH, "get", "DatabaseFile"}, m_Home.Root(), 10, &output,
                       &errors),
              0);
    EXPECT_EQ(errors, kShutdownLine);
    // Neither copy has written its settings yet: the second one never loads
    // or saves them, the first one saves at its end.
    EXPECT_FALSE(testing_support::FileExists(SettingsFile()));
    EXPECT_TRUE(server->IsRunning());

    ASSERT_TRUE(Send("_QRQ"));
    ASSERT_TRUE(server->WaitForExit(15));
    EXPECT_TRUE(testing_support::FileExists(SettingsFile()));
}

TEST_F(ServerEndToEndTest, TwoSimultaneousStartsLeaveExactlyOneServer) {
    auto first = StartServer();
    auto second = StartServer();
    ASSERT_TRUE(WaitUntilServing());

    // One of the two hands over and ends at once; the other keeps serving.
    const auto oneHasEnded = [&] { return !first->IsRunning() || !second->IsRunning(); };
    for (int i = 0; i < 500 && !oneHasEnded(); i++)
        usleep(10000);
    ASSERT_TRUE(oneHasEnded());
    RunningProgram& survivor = first->IsRunning() ? *first : *second;
    RunningProgram& ended = first->IsRunning() ? *second : *first;
    EXPECT_EQ(ended.ErrorOutput(), kShutdownLine);
    EXPECT_TRUE(survivor.IsRunning());
    EXPECT_TRUE(Send("ping"));

    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(survivor.WaitForExit(15));
}
