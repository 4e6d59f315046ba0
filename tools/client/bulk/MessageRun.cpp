// Reading a run's messages and handing each to its work.
#include "MessageRun.h"

#include "ArgumentConversion.h"
#include "ClientExit.h"
#include "MboxReader.h"
#include "PathWalk.h"

#include <Errors.h>
#include <FrameReader.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

namespace client {

namespace {

using Result = MessageOutcome::Result;

// Reads the messages of a run one after another and passes each to the file or text work. Run
// picks standard input or the walked paths, and every outcome goes through Take, which either
// reports it or, for Stopped, keeps the exit status and returns false. That false travels back
// through Mbox and Walked and ends the loop in Run, after which Finish gets the kept status.
constexpr const char* kStandardInputName = "-";

MessageOutcome TooLarge() {
    return {Result::Failed, "the message is larger than 256 MiB"};
}

// Holds its arguments by reference, so they must outlive it, and serves a single Run, since m_Done
// and m_StoppedStatus are not reset.
class Runner {
public:
    Runner(const Options& options, const MessageWork& work, RunReport& report)
        : m_Options(options), m_Work(work), m_Report(report) {}

    int Run();

private:
    // Each of these returns false when the run stops.
    bool StandardInput();
    bool Mbox(FILE* stream, const std::string& name);
    bool Walked(const WalkedPath& walked);
    bool Take(const std::string& name, const MessageOutcome& outcome);

    const Options& m_Options;
    const MessageWork& m_Work;
    RunReport& m_Report;
    std::string m_Directory;
    uint64_t m_Done = 0; // files, or bytes of mbox files, behind
    int m_StoppedStatus = kSucceeded;
};

bool Runner::Take(const std::string& name, const MessageOutcome& outcome) {
    if (outcome.result == Result::Stopped) {
        m_StoppedStatus = outcome.exitStatus;
        return false;
    }
    m_Report.Add(name, outcome);
    return true;
}

bool Runner::StandardInput() {
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // Checked before appending, so the text never grows past the limit; exactly the limit
        // still passes, and the rest of an oversized input stays unread.
        if (text.size() + got > BPrivate::kMaxMessageText) {
            return Take(kStandardInputName, TooLarge());
        }
        text.append(buffer, got);
    }
    // fread returns 0 at the end and on an error alike; without this check a half-read message
    // would be handed on as a whole one.
    if (ferror(stdin))
        return Take(kStandardInputName,
                    MessageOutcome::Failure("cannot read it", StatusFromErrno()));
    return Take(kStandardInputName, m_Work.text(text));
}

bool Runner::Mbox(FILE* stream, const std::string& name) {
    MboxReader reader(stream, BPrivate::kMaxMessageText);
    // The reader counts from the start of its own stream, so the bytes of earlier files are added:
    // after 1000 bytes of them, offset 250 gives 1250.
    const uint64_t start = m_Done;
    MboxMessage message;
    for (;;) {
        const status_t status = reader.Next(&message);
        if (status == B_ENTRY_NOT_FOUND)
            return true;
        // Take returns true for a failure, so a file that is no mbox or cannot be read costs one
        // line and the run goes on with the next path.
        if (status == B_BAD_DATA)
            return Take(name, {Result::Failed, "not an mbox file: it does not begin with a "
                                               "\"From \" line"});
        if (status != B_OK)
            return Take(name, MessageOutcome::Failure("cannot read it", status));
        const std::string messageName = name + ":" + std::to_string(message.offset);
        if (!Take(messageName, message.tooLarge ? TooLarge() : m_Work.text(message.text)))
            return false;
        m_Done = start + reader.Offset();
        m_Report.Progress(m_Done);
    }
}

bool Runner::Walked(const WalkedPath& walked) {
    if (walked.status != B_OK)
        return Take(walked.path, MessageOutcome::Failure("cannot read the folder", walked.status));
    if (!m_Options.mbox) {
        const bool going = Take(
            walked.path, m_Work.file(AbsolutePathName(walked.path.c_str(), m_Directory.c_str())));
        m_Report.Progress(++m_Done);
        return going;
    }
    FILE* stream = fopen(walked.path.c_str(), "rb");
    if (stream == nullptr)
        return Take(walked.path, MessageOutcome::Failure("cannot open it", StatusFromErrno()));
    const bool going = Mbox(stream, walked.path);
    fclose(stream);
    return going;
}

// The units match m_Done: entries for message files, bytes for mboxes. An mbox of 3000 bytes and
// one of 1000 give 4000; a pipe or a missing path adds nothing.
uint64_t ProgressTotal(const std::vector<WalkedPath>& walked, bool mbox) {
    if (!mbox)
        return walked.size();
    uint64_t bytes = 0;
    for (const WalkedPath& path : walked) {
        struct stat file = {};
        if (stat(path.path.c_str(), &file) == 0 && S_ISREG(file.st_mode))
            bytes += uint64_t(file.st_size);
    }
    return bytes;
}

int Runner::Run() {
    // No total is set for standard input, so no bar shows.
    if (m_Options.paths.empty()) {
        if (m_Options.mbox)
            Mbox(stdin, kStandardInputName);
        else
            StandardInput();
        return m_Report.Finish(m_StoppedStatus);
    }
    std::error_code error;
    m_Directory = std::filesystem::current_path(error).string();
    const std::vector<WalkedPath> walked = WalkPaths(m_Options.paths, m_Options.recursive);
    m_Report.SetProgressTotal(ProgressTotal(walked, m_Options.mbox));
    for (const WalkedPath& path : walked) {
        if (!Walked(path))
            break;
    }
    return m_Report.Finish(m_StoppedStatus);
}

} // namespace

int RunOverMessages(const Options& options, const MessageWork& work, RunReport& report) {
    return Runner(options, work, report).Run();
}

} // namespace client
