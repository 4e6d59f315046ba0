// FortuneFilter: runs the fortune program once per message and appends its
// output, read to the end, behind the separator and the tag.
#include "FortuneFilter.h"

#include "ProgramPipe.h"

#include <DataIO.h>
#include <Message.h>
#include <String.h>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr const char* kSystemFortune = "/bin/fortune";
constexpr const char* kDistributionFortune = "/usr/games/fortune";

// The setting's string, or empty when it is missing.
BString SettingText(const BMessage* settings, const char* name) {
    BString text;
    if (settings != nullptr)
        settings->FindString(name, &text);
    return text;
}

// "fortune_program" when set, else the system's fortune where it exists,
// else the distribution's.
BString FortuneProgram(const BMessage* settings) {
    BString program = SettingText(settings, "fortune_program");
    if (!program.IsEmpty())
        return program;
    return access(kSystemFortune, F_OK) == 0 ? kSystemFortune : kDistributionFortune;
}

// Writes the bytes with every LF made CR LF, through a buffer of its own;
// failed writes are ignored.
void WriteWithCrLf(BPositionIO* message, const char* bytes, size_t size) {
    char converted[4096];
    size_t used = 0;
    for (size_t i = 0; i < size; i++) {
        if (used + 2 > sizeof converted) {
            message->Write(converted, used);
            used = 0;
        }
        if (bytes[i] == '\n')
            converted[used++] = '\r';
        converted[used++] = bytes[i];
    }
    if (used > 0)
        message->Write(converted, used);
}

} // namespace

FortuneFilter::FortuneFilter(BMessage* settings) : Filter(settings), m_Settings(settings) {}

FortuneFilter::~FortuneFilter() = default;

status_t FortuneFilter::InitCheck(BString*) {
    return B_OK;
}

status_t FortuneFilter::ProcessMailMessage(BPositionIO** io_message, BEntry*, BMessage*, BPath*,
                                           BString*) {
    if (io_message == nullptr || *io_message == nullptr)
        return B_OK;
    BPositionIO* message = *io_message;
    const BString file = SettingText(m_Settings, "fortune_file");
    ProgramPipe fortune;
    if (fortune.Run(FortuneProgram(m_Settings).String(),
                    file.IsEmpty() ? nullptr : file.String()) == ProgramPipe::Start::kNoPipe) {
        std::puts("Could not open pipe to fortune!");
        std::fflush(stdout);
        return B_OK;
    }
    message->Seek(0, SEEK_END);
    static const char kSeparator[] = "\r\n--\r\n";
    message->Write(kSeparator, sizeof kSeparator - 1);
    const BString tag = SettingText(m_Settings, "tag_line");
    WriteWithCrLf(message, tag.String(), size_t(tag.Length()));
    char buffer[4096];
    ssize_t count;
    while ((count = fortune.Read(buffer, sizeof buffer)) > 0)
        WriteWithCrLf(message, buffer, size_t(count));
    fortune.Wait();
    return B_OK;
}
