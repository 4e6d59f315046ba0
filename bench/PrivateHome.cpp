/*
 * Keeps the path of the directory made by testing_support, so that an exit handler can delete it.
 */
#include "PrivateHome.h"

#include <TemporaryDirectory.h>

#include <cstdlib>
#include <filesystem>

namespace bench_support {

namespace {

std::string& HomeDirectory() {
    static std::string directory;
    return directory;
}

void RemoveHome() {
    std::error_code ignored;
    std::filesystem::remove_all(HomeDirectory(), ignored);
}

} // namespace

std::string MakePrivateHome() {
    std::string home = testing_support::MakePrivateHome("chaffwick-bench");
    if (!home.empty()) {
        // Using the static string before atexit makes its destructor run after RemoveHome.
        HomeDirectory() = home;
        atexit(RemoveHome);
    }
    return home;
}

} // namespace bench_support
