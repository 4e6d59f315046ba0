#include "PrivateHome.h"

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
    std::string pattern =
        (std::filesystem::temp_directory_path() / "chaffwick-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    HomeDirectory() = pattern;
    atexit(RemoveHome);
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, pattern.c_str(), 1);
    return pattern;
}

} // namespace bench_support
