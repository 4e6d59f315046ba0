// What the end-to-end tests of ChaffwickServer share: a private home per test
// and ways to start the server, reach it and wait for it.
#pragma once

#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ServerEndToEndTest : public ::testing::Test {
protected:
    static constexpr const char* kSignature = "application/x-vnd.quillmoss.ChaffwickServer";
    static constexpr const char* kShutdownLine = "ChaffwickServer shutting down...\n";

    std::unique_ptr<RunningProgram> StartServer(const std::vector<std::string>& arguments = {});
    // Sends a message with the given what-code to the running server and
    // waits for its reply; true when the server answered.
    bool Send(const char* code);
    // Polls until the server answers, for at most timeoutSeconds.
    bool WaitUntilServing(double timeoutSeconds = 10);
    // Where the server's socket is in this environment, by the rule that
    // every program of the user follows; the refused directory when the
    // rule refuses one.
    static std::string SocketPath();

    std::string SettingsFile() const {
        return m_Home.ConfigDir() + "/Chaffwick/ChaffwickServer Settings";
    }

    testing_support::TemporaryHome m_Home;
};
