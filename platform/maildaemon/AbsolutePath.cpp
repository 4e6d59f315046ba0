// AbsolutePath: making a stored path absolute.
#include "AbsolutePath.h"

#include <filesystem>

namespace MailDaemon {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace MailDaemon
