// What messages given as text (the standard input, an mbox) were trained as,
// so that training one again the same way is recognised and training it the
// other way moves its counts. Such a message is no file that could carry the
// classification attribute, so it is remembered by the SHA-256 digest of its
// bytes, with its class and the database it went into, in a file of lines
// under the user's state directory:
//     MESSAGE-DIGEST <TAB> Spam|Genuine <TAB> DATABASE-DIGEST
// (both digests 64 hexadecimal digits; the database's is that of its path as
// the server names it). The last line for a message and database wins.
//
// Lines are appended under an exclusive flock, in one write each, so that
// clients running at once lose none; a line cut short by a crash has no
// newline, is ignored when read, and the next writer ends it first. Nothing
// is flushed to the disk: the server's own database reaches it only at a
// Flush or at exit, and a line that outlives its training would be worse
// than one lost with it.
#pragma once

#include <SupportDefs.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace client {

class TrainingMemory {
public:
    // The memory in the file at path.
    explicit TrainingMemory(std::string path);
    ~TrainingMemory();
    TrainingMemory(const TrainingMemory&) = delete;
    TrainingMemory& operator=(const TrainingMemory&) = delete;

    // The user's memory file, chaffwick/trained-messages under the state
    // directory (which is made when missing).
    static status_t DefaultPath(std::string* path);

    // Reads what the file holds for the database with that path; a missing
    // file is an empty memory.
    status_t Load(const std::string& database);

    // The class last recorded for the message with that digest (true for
    // spam), or nothing.
    std::optional<bool> Find(const std::string& messageDigest) const;

    // Records the message's class in the file, and for Find.
    status_t Remember(const std::string& messageDigest, bool spam);

private:
    void TakeLine(std::string_view line);
    status_t Append(const std::string& line);

    std::string m_Path;
    std::string m_DatabaseDigest;
    std::unordered_map<std::string, bool> m_Classes;
    int m_Descriptor = -1; // for appending, opened at the first Remember
};

} // namespace client
