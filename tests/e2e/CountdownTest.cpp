// The word "quit" in a fresh copy counts down every time: however the
// copy's threads happen to run, the countdown that the word starts is never
// lost to the start-up of command-line mode.
#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCopies = 16;

std::string CountdownThenShutdown() {
    std::string lines;
    for (int value = 10; value >= 1; value--)
        lines += "ChaffwickServer quitting in " + std::to_string(value) + ".\n";
    return lines + "ChaffwickServer shutting down...\n";
}

// Homes that each set the environment in turn; they restore it in the
// reverse order.
class Homes {
public:
    ~Homes() {
        while (!m_Homes.empty())
            m_Homes.pop_back();
    }
    const testing_support::TemporaryHome& Add() {
        m_Homes.push_back(std::make_unique<testing_support::TemporaryHome>());
        return *m_Homes.back();
    }

private:
    std::vector<std::unique_ptr<testing_support::TemporaryHome>> m_Homes;
};

} // namespace

TEST(CountdownEndToEndTest, EveryOneOfManyCopiesStartedTogetherCountsDownFromTen) {
    // Each copy is started while its own home is the current one, so that
    // every copy has its own settings and runtime folder.
    Homes homes;
    std::vector<std::unique_ptr<RunningProgram>> copies;
    for (int i = 0; i < kCopies; i++) {
        copies.push_back(std::make_unique<RunningProgram>(
            std::vector<std::string>{CHAFFWICK_SERVER_PATH, "quit"}, homes.Add().Root()));
    }
    for (int i = 0; i < kCopies; i++) {
        int exitCode = -1;
        ASSERT_TRUE(copies[i]->WaitForExit(30, &exitCode)) << "copy " << i;
        EXPECT_EQ(exitCode, 0) << "copy " << i;
        const std::string errors = copies[i]->ErrorOutput();
        const size_t countdown = errors.find("ChaffwickServer quitting in ");
        ASSERT_NE(countdown, std::string::npos) << "copy " << i << ":\n" << errors;
        EXPECT_EQ(errors.substr(countdown), CountdownThenShutdown()) << "copy " << i;
    }
}
