// A message held in a private temporary file, for the commands that take a
// file rather than a string: a string value ends at its first NUL byte and
// is limited in size, and only a file can carry the attributes the server
// reads and writes. The file lives in chaffwick/spool under the user's cache
// directory (on disk, where attributes work, unlike a tmpfs runtime
// directory before Linux 6.6), mode 0600 in a 0700 directory, and is removed
// when the object goes.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>

namespace client {

// True when a string value carries the text whole: no NUL byte, which would
// end it, and no more than a message between applications may hold. Any
// other text goes to the server in a MessageSpool.
bool FitsStringValue(std::string_view text);

class MessageSpool {
public:
    MessageSpool() = default;
    ~MessageSpool();
    MessageSpool(const MessageSpool&) = delete;
    MessageSpool& operator=(const MessageSpool&) = delete;

    // Writes the bytes to a new file. B_OK, or the status of what failed
    // (nothing is left behind then).
    status_t Write(std::string_view bytes);

    // The file's absolute path once Write succeeded, else empty.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

} // namespace client
