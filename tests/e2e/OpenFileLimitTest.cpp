// The server at its open-file limit: more clients connect than it has
// descriptors for and sit idle. It must neither spin nor stop for good: it
// says once that it waits, and serves again once some clients have gone.
#include "RawConnection.h"
#include "ServerTestSupport.h"

#include <chrono>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// How many descriptors the process has open, or -1. New ones take the
// lowest free numbers, so a limit a few above this leaves room for a few.
int OpenDescriptors(pid_t pid) {
    DIR* directory = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (directory == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] != '.')
            count++;
    }
    closedir(directory);
    return count;
}

// The processor time that the process has used so far, in seconds.
double ProcessorSeconds(pid_t pid) {
    const std::string stat =
        testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the name: state, then eleven fields before utime and stime.
    unsigned long user = 0;
    unsigned long system = 0;
    if (sscanf(stat.c_str() + end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
               &user, &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

constexpr const char* kWaitingLine = "the open-file limit is reached";

} // namespace

TEST_F(ServerEndToEndTest, AtTheOpenFileLimitTheServerWaitsInsteadOfSpinningAndServesAgain) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    const RawConnection probe(kSignature);
    ASSERT_TRUE(probe.Connected());
    const pid_t pid = probe.PeerPid();
    ASSERT_GT(pid, 0);

    // Room for a few more descriptors than it holds now, far fewer than the
    // clients that come.
    const int open = OpenDescriptors(pid);
    ASSERT_GT(open, 0);
    const rlimit limit{rlim_t(open + 8), rlim_t(open + 8)};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 40; i++) {
        idle.push_back(std::make_unique<RawConnection>(kSignature));
        ASSERT_TRUE(idle.back()->Connected());
    }

    const auto said = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server->ErrorOutput().find(kWaitingLine) == std::string::npos &&
           std::chrono::steady_clock::now() < said)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double before = ProcessorSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double after = ProcessorSeconds(pid);
    ASSERT_GE(before, 0);
    EXPECT_LT(after - before, 0.4) << "the server spins at the limit";
    const std::string errors = server->ErrorOutput();
    const size_t first = errors.find(kWaitingLine);
    EXPECT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(kWaitingLine, first + 1), std::string::npos) << errors;

    // Once most clients have gone, the ones still waiting and a new one are
    // served.
    idle.erase(idle.begin(), idle.begin() + 36);
    EXPECT_TRUE(WaitUntilServing());
    EXPECT_TRUE(server->IsRunning());
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}
