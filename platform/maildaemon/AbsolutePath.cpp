// AbsolutePath: making a stored path absolute.
#include "AbsolutePath.h"

#include <filesystem>

namespace MailDaemon {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        return path;
    // "/a/b/" names the folder /a/b.
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute.string();
}

} // namespace MailDaemon
