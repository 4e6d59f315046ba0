/*
 * Starts the server as a child process and reaches it through a separate sender program, whose
 * exit status tells whether it answered.
 */
#include "ServerTestSupport.h"

#include <RuntimeDirectory.h>

#include <chrono>
#include <thread>

std::unique_ptr<RunningProgram>
ServerEndToEndTest::StartServer(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{CHAFFWICK_SERVER_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Returns without waiting for the server to listen, so callers poll WaitUntilServing before
    // they send.
    return std::make_unique<RunningProgram>(command, m_Home.Root());
}

bool ServerEndToEndTest::Send(const char* code) {
    // A sender killed after 15 seconds gives -1, which counts as no answer.
    return RunToEnd({CHAFFWICK_SEND_PATH, kSignature, code}, m_Home.Root(), 15) == 0;
}

bool ServerEndToEndTest::WaitUntilServing(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The deadline is checked only between pings, so a slow last one can overrun it.
    while (std::chrono::steady_clock::now() < deadline) {
        if (Send("ping"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string ServerEndToEndTest::SocketPath() {
    std::string socketPath;
    std::string lockPath;
    BPrivate::ApplicationSocketPath(kSignature, &socketPath, &lockPath);
    return socketPath;
}
