// The fortune filter of the built add-on, on messages in memory: the block
// it appends for each kind of setting and of program output, how the
// program is started (its arguments unchanged, no shell, standard input on
// /dev/null, waited for), a program that cannot run, a pipe that cannot be
// opened, and the real fortune program on the distribution's fortunes file.
#include "QuipsterAddOn.h"

#include <DataIO.h>
#include <MailFilter.h>
#include <Message.h>
#include <String.h>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using quipster_test::Quipster;
using testing_support::FileExists;
using testing_support::WriteWholeFile;

namespace {

// What the message holds before the filter sees it; the stream stands at
// its start, so a block written without seeking would overwrite it.
const std::string kMessage = "From: me@example.org\r\nSubject: Hello\r\n\r\nThe body.\r\n";

std::string Home() {
    return std::getenv("HOME");
}

// A program in the home that runs script under /bin/sh; its path.
std::string WriteProgram(const std::string& name, const std::string& script, mode_t mode = 0755) {
    const std::string path = Home() + "/" + name;
    WriteWholeFile(path, "#!/bin/sh\n" + script + "\n");
    chmod(path.c_str(), mode);
    return path;
}

// The fake fortune that lists its arguments: their number, then each in <>.
std::string ArgumentsProgram() {
    return WriteProgram("arguments", "printf '%s\\n' \"$#\"\n"
                                     "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done");
}

std::string Contents(const BMallocIO& io) {
    return std::string(static_cast<const char*>(io.Buffer()), io.BufferLength());
}

std::unique_ptr<Gullwing::Mail::Filter> MakeFilter(BMessage* settings) {
    EXPECT_NE(Quipster().filter, nullptr);
    if (Quipster().filter == nullptr)
        return nullptr;
    return std::unique_ptr<Gullwing::Mail::Filter>(Quipster().filter(settings, nullptr));
}

// Runs the filter once on kMessage and returns what follows it. The filter
// must leave the message's own bytes alone, return B_OK and leave no child
// process behind.
std::string BlockAfterMessage(Gullwing::Mail::Filter* filter) {
    BMallocIO io;
    io.Write(kMessage.data(), kMessage.size());
    io.Seek(0, SEEK_SET);
    BPositionIO* message = &io;
    EXPECT_EQ(filter->ProcessMailMessage(&message, nullptr, nullptr, nullptr, nullptr), B_OK);
    EXPECT_EQ(message, &io);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child process is left";
    EXPECT_EQ(errno, ECHILD);
    const std::string contents = Contents(io);
    EXPECT_EQ(contents.substr(0, kMessage.size()), kMessage);
    return contents.size() > kMessage.size() ? contents.substr(kMessage.size()) : "";
}

std::string BlockAfterMessage(BMessage* settings) {
    auto filter = MakeFilter(settings);
    return filter != nullptr ? BlockAfterMessage(filter.get()) : "";
}

struct BlockCase {
    const char* name;
    std::string program; // the fake fortune's path
    std::optional<std::string> tag;
    std::optional<std::string> file;
    std::string block;
};

TEST(FortuneFilterTest, AppendsTheBlockForEachSettingAndOutput) {
    const std::string fortune = WriteProgram("fortune", "printf 'A fortune.\\n'");
    const std::string arguments = ArgumentsProgram();
    // A shell would run the command substitution and make the file, or
    // stumble over the rest.
    const std::string made = Home() + "/x";
    const std::string substituting = Home() + "/my fortunes $(touch " + made + ")";
    const std::string shelly = Home() + "/odd ; ; | ' \" `id` * & > fortunes";
    const std::string lines = WriteProgram("lines", "yes 'a fortune line' | head -n 20000");
    std::string manyLines;
    for (int i = 0; i < 20000; i++)
        manyLines += "a fortune line\r\n";

    const BlockCase cases[] = {
        {"default tag", fortune, "Fortune Cookie Says:\n\n", std::nullopt,
         "\r\n--\r\nFortune Cookie Says:\r\n\r\nA fortune.\r\n"},
        {"no tag field", fortune, std::nullopt, std::nullopt, "\r\n--\r\nA fortune.\r\n"},
        {"empty tag", fortune, "", std::nullopt, "\r\n--\r\nA fortune.\r\n"},
        {"multi-line tag, one line with CR LF already", fortune, "Line one\r\nLine two\n\n",
         std::nullopt, "\r\n--\r\nLine one\r\r\nLine two\r\n\r\nA fortune.\r\n"},
        {"fortune with CR LF lines", WriteProgram("crlf", "printf 'one\\r\\ntwo\\r\\n'"),
         std::nullopt, std::nullopt, "\r\n--\r\none\r\r\ntwo\r\r\n"},
        {"fortune without a last newline", WriteProgram("open", "printf 'no newline'"),
         std::nullopt, std::nullopt, "\r\n--\r\nno newline"},
        {"fortune longer than a pipe holds", lines, std::nullopt, std::nullopt,
         "\r\n--\r\n" + manyLines},
        {"no fortune_file field: no argument", arguments, std::nullopt, std::nullopt,
         "\r\n--\r\n0\r\n"},
        {"empty fortune_file: no argument", arguments, std::nullopt, "", "\r\n--\r\n0\r\n"},
        {"plain path: one argument", arguments, std::nullopt, "/usr/share/games/fortunes/fortunes",
         "\r\n--\r\n1\r\n</usr/share/games/fortunes/fortunes>\r\n"},
        {"path with spaces and a command: one argument, unchanged", arguments, std::nullopt,
         substituting, "\r\n--\r\n1\r\n<" + substituting + ">\r\n"},
        {"path with shell characters: one argument, unchanged", arguments, std::nullopt, shelly,
         "\r\n--\r\n1\r\n<" + shelly + ">\r\n"},
        {"program that fails: what it printed", WriteProgram("failing", "echo partial; exit 3"),
         std::nullopt, std::nullopt, "\r\n--\r\npartial\r\n"},
        {"standard error stays out", WriteProgram("noisy", "echo oops >&2; echo fine"),
         std::nullopt, std::nullopt, "\r\n--\r\nfine\r\n"},
        {"standard input is /dev/null", WriteProgram("input", "readlink /proc/self/fd/0"),
         std::nullopt, std::nullopt, "\r\n--\r\n/dev/null\r\n"},
        {"missing program: separator and tag only", Home() + "/missing", "Tag\n\n", std::nullopt,
         "\r\n--\r\nTag\r\n\r\n"},
        {"program not executable: separator and tag only",
         WriteProgram("unexecutable", "echo never", 0644), "Tag\n\n", std::nullopt,
         "\r\n--\r\nTag\r\n\r\n"},
    };
    // A program that cannot run is no pipe failure: nothing is said. The
    // programs' error stream is the caller's.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        BMessage settings;
        settings.AddString("fortune_program", c.program.c_str());
        if (c.tag)
            settings.AddString("tag_line", c.tag->c_str());
        if (c.file)
            settings.AddString("fortune_file", c.file->c_str());
        EXPECT_EQ(BlockAfterMessage(&settings), c.block);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "oops\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(FileExists(made));
}

TEST(FortuneFilterTest, ReadsTheDaemonsSettingsAfreshForEveryMessage) {
    BMessage settings;
    settings.AddString("fortune_program", WriteProgram("fortune", "echo Hi").c_str());
    auto filter = MakeFilter(&settings);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(BlockAfterMessage(filter.get()), "\r\n--\r\nHi\r\n");
    settings.AddString("tag_line", "Later\n\n");
    EXPECT_EQ(BlockAfterMessage(filter.get()), "\r\n--\r\nLater\r\n\r\nHi\r\n");
    settings.ReplaceString("fortune_program", (Home() + "/gone").c_str());
    EXPECT_EQ(BlockAfterMessage(filter.get()), "\r\n--\r\nLater\r\n\r\n");
}

TEST(FortuneFilterTest, InitCheckIsAlwaysReady) {
    BMessage empty;
    BMessage missing;
    missing.AddString("fortune_program", (Home() + "/missing").c_str());
    missing.AddString("fortune_file", (Home() + "/no such fortunes").c_str());
    for (BMessage* settings : {&empty, &missing}) {
        auto filter = MakeFilter(settings);
        ASSERT_NE(filter, nullptr);
        BString text("before");
        EXPECT_EQ(filter->InitCheck(&text), B_OK);
        EXPECT_EQ(text, "before");
        EXPECT_EQ(filter->InitCheck(nullptr), B_OK);
    }
}

TEST(FortuneFilterTest, MissingMessageStreamIsLeftAlone) {
    BMessage settings;
    settings.AddString("fortune_program", ArgumentsProgram().c_str());
    auto filter = MakeFilter(&settings);
    ASSERT_NE(filter, nullptr);
    BPositionIO* none = nullptr;
    EXPECT_EQ(filter->ProcessMailMessage(&none, nullptr, nullptr, nullptr, nullptr), B_OK);
    EXPECT_EQ(filter->ProcessMailMessage(nullptr, nullptr, nullptr, nullptr, nullptr), B_OK);
}

// With no descriptor free, the pipe cannot be opened: the filter says so on
// the standard output and leaves the message as it was.
TEST(FortuneFilterTest, PipeThatCannotBeOpenedLeavesTheMessageUnchanged) {
    BMessage settings;
    settings.AddString("fortune_program", ArgumentsProgram().c_str());
    settings.AddString("tag_line", "Tag\n\n");
    auto filter = MakeFilter(&settings);
    ASSERT_NE(filter, nullptr);
    // First with descriptors to spare, which the sanitizers also need to
    // check a call the first time they see it.
    EXPECT_EQ(BlockAfterMessage(filter.get()), "\r\n--\r\nTag\r\n\r\n0\r\n");
    BMallocIO io;
    io.Write(kMessage.data(), kMessage.size());
    BPositionIO* message = &io;

    testing::internal::CaptureStdout();
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const status_t status =
        filter->ProcessMailMessage(&message, nullptr, nullptr, nullptr, nullptr);
    setrlimit(RLIMIT_NOFILE, &saved);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(printed, "Could not open pipe to fortune!\n");
    EXPECT_EQ(Contents(io), kMessage);
}

// The system's own fortune (no "fortune_program") on the distribution's
// file: some text, every line ending in CR LF.
TEST(FortuneFilterTest, RealFortuneGivesTextInCrLfLines) {
    BMessage settings;
    settings.AddString("fortune_file", "/usr/share/games/fortunes/fortunes");
    const std::string block = BlockAfterMessage(&settings);
    ASSERT_GT(block.size(), std::string("\r\n--\r\n").size() + 2);
    EXPECT_EQ(block.substr(0, 6), "\r\n--\r\n");
    EXPECT_EQ(block.substr(block.size() - 2), "\r\n");
    for (size_t at = block.find('\n'); at != std::string::npos; at = block.find('\n', at + 1))
        EXPECT_EQ(block[at - 1], '\r') << "a bare LF at " << at;
}

} // namespace
