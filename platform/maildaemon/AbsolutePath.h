// AbsolutePath: a path made absolute against the current folder and
// normalised (no "." or ".." left, no slash at the end), for paths stored in the chain file.
#pragma once

#include <string>

namespace MailDaemon {

std::string AbsolutePath(const std::string& path);

} // namespace MailDaemon
