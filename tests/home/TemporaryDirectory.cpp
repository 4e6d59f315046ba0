/*
 * Creates a uniquely named directory and, for a private home, points this process's environment at
 * it; failure comes back as an empty string.
 */
#include "TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testing_support {

const char* const g_HomeVariables[kHomeVariableCount] = {"HOME",           "XDG_CONFIG_HOME",
                                                         "XDG_DATA_HOME",  "XDG_CACHE_HOME",
                                                         "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

std::string MakeTemporaryDirectory(const char* prefix) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        errno = error.value();
        return {};
    }
    // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards holds
    // the finished path.
    std::string pattern = (temporary / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

std::string MakePrivateHome(const char* prefix) {
    std::string home = MakeTemporaryDirectory(prefix);
    // After a failure the variables still name the old home, so callers check the result first.
    if (!home.empty()) {
        for (const char* variable : g_HomeVariables)
            setenv(variable, home.c_str(), 1);
    }
    return home;
}

} // namespace testing_support
