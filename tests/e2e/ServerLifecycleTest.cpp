// The server's start and end as a user sees them: a start with arguments
// quits by itself, a start without serves until asked to quit and then counts
// down.
#include "ServerTestSupport.h"

#include <string>

namespace {

std::string CountdownLines() {
    std::string lines;
    for (int value = 10; value >= 1; value--)
        lines += "ChaffwickServer quitting in " + std::to_string(value) + ".\n";
    return lines;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(ServerEndToEndTest, StartWithArgumentsQuitsOnceTheCommandLooperIsIdle) {
    auto server = StartServer({"get", "DatabaseFile"});
    int exitCode = -1;
    ASSERT_TRUE(server->WaitForExit(10, &exitCode));
    EXPECT_EQ(exitCode, 0);

    const std::string errors = server->ErrorOutput();
    EXPECT_TRUE(EndsWith(errors, kShutdownLine)) << errors;
    EXPECT_EQ(errors.find("quitting in"), std::string::npos) << errors;
    // The first start finds no settings, uses the defaults and saves them.
    EXPECT_NE(errors.find("Loading Settings Error: Can't find settings directory \"" +
                          m_Home.ConfigDir() + "/Chaffwick\""),
              std::string::npos)
        << errors;
    EXPECT_TRUE(testing_support::FileExists(SettingsFile()));
}

TEST_F(ServerEndToEndTest, StartWithoutArgumentsServesUntilAQuitRequestThenCountsDown) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    EXPECT_TRUE(server->IsRunning());

    ASSERT_TRUE(Send("_QRQ"));
    // A second request during the countdown neither restarts nor shortens it.
    ASSERT_TRUE(Send("_QRQ"));
    int exitCode = -1;
    ASSERT_TRUE(server->WaitForExit(15, &exitCode));
    EXPECT_EQ(exitCode, 0);

    const std::string errors = server->ErrorOutput();
    const size_t countdown = errors.find(CountdownLines());
    ASSERT_NE(countdown, std::string::npos) << errors;
    EXPECT_EQ(errors.substr(countdown), CountdownLines() + kShutdownLine);
    EXPECT_TRUE(testing_support::FileExists(SettingsFile()));
}
