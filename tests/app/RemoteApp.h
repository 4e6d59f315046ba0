// app_test_helper (AppTestHelper.cpp) serving under a signature in another
// process, for the tests that talk to an application across processes. The
// test target defines APP_TEST_HELPER_PATH.
#pragma once

#include "MessagingTestSupport.h"

#include <Messenger.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace messaging_test {

class RemoteApp {
public:
    explicit RemoteApp(const char* signature) : m_Signature(signature) {
        std::string variable = "APP_TEST_SIGNATURE=" + m_Signature;
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; entry++)
            environment.push_back(*entry);
        environment.push_back(variable.data());
        environment.push_back(nullptr);
        // Its report lines are of no interest here.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char path[] = APP_TEST_HELPER_PATH;
        char* argv[] = {path, nullptr};
        if (posix_spawn(&m_Pid, path, &actions, nullptr, argv, environment.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RemoteApp() {
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    RemoteApp(const RemoteApp&) = delete;
    RemoteApp& operator=(const RemoteApp&) = delete;

    bool Serving() const {
        return m_Pid > 0 && WaitUntil([this] { return BMessenger(m_Signature.c_str()).IsValid(); });
    }

private:
    std::string m_Signature;
    pid_t m_Pid = -1;
};

} // namespace messaging_test
