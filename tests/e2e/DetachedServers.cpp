/*
 * Finds server processes by scanning /proc and comparing each one's executable and HOME, then
 * signals those that match. No list is kept between calls: stopping scans again after each signal
 * and on each poll, so processes that have ended drop out.
 */
#include "DetachedServers.h"

#include "TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace testing_support {

std::string LinkTarget(const std::string& link) {
    // The error_code form does not throw when a process ends during the scan or its link may not
    // be read; the empty result then matches no program.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.string();
}

std::string EnvironmentOf(pid_t pid) {
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/environ");
}

std::string ServerProgram() {
    return std::filesystem::canonical(CHAFFWICK_SERVER_PATH).string();
}

std::vector<pid_t> DetachedServers(const std::string& home) {
    const std::string program = ServerProgram();
    // The closing NUL makes the match exact, so home /tmp/a does not match HOME=/tmp/ab.
    const std::string variable = std::string("HOME=") + home + '\0';
    std::vector<pid_t> servers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Skips entries such as "self", which std::stoi could not convert.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        // The NUL put in front lets HOME match as the first variable too, while a name merely
        // ending in HOME does not.
        if (LinkTarget(entry.path().string() + "/exe") == program &&
            ('\0' + EnvironmentOf(pid)).find('\0' + variable) != std::string::npos)
            servers.push_back(pid);
    }
    return servers;
}

void StopDetachedServers(const std::string& home) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const pid_t pid : DetachedServers(home))
            kill(pid, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!DetachedServers(home).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (DetachedServers(home).empty())
            return;
    }
}

} // namespace testing_support
