// The two senders: sendmail against fake programs written by the test (one
// that saves its arguments and input, ones that fail, die, hang or stop
// reading), and the folder sender's files.
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <FolderSender.h>
#include <SendmailSender.h>

#include <Errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace MailDaemon;
using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Whether the process still runs within a few seconds: gone, or a zombie
// that nobody has reaped yet.
bool StillRuns(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || stat.compare(end, 3, ") Z") == 0)
            return false;
        if (std::chrono::steady_clock::now() > deadline)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class SendmailSenderTest : public testing::Test {
protected:
    std::string Program(const std::string& body) {
        const std::string path = m_Home.Path("sendmail");
        WriteScript(path, body);
        return path;
    }

    testing_support::TemporaryHome m_Home;
};

TEST_F(SendmailSenderTest, TheMessageIsTheInputOfProgramDashTDashI) {
    const std::string saved = m_Home.Path("saved");
    const std::string program =
        Program("printf '%s\\n' \"$@\" > '" + saved + ".arguments'\ncat > '" + saved + ".input'");
    // More than a pipe holds, so that writing must wait for the reader.
    std::string message = "To: someone@example.org\r\nSubject: big\r\n\r\n";
    while (message.size() < 1024 * 1024)
        message += "A line of the body, with 'quotes' and $signs.\r\n";
    std::string reason;

    EXPECT_EQ(SendmailSender(program, 30).Send(message, &reason), B_OK) << reason;

    EXPECT_EQ(ReadWholeFile(saved + ".arguments"), "-t\n-i\n");
    EXPECT_EQ(ReadWholeFile(saved + ".input"), message);
}

TEST_F(SendmailSenderTest, AProgramThatFailsFailsTheMessageAndSaysWhy) {
    struct Case {
        const char* name;
        const char* body; // null: no program at all
        std::string reason;
    };
    const std::string program = m_Home.Path("sendmail");
    const std::vector<Case> cases{
        {"exits non-zero", "cat > /dev/null; exit 1", program + " exited with status 1"},
        {"dies", "kill -9 $$", program + " was killed by signal 9"},
        {"stops reading", "exit 0", program + " did not read the whole message"},
        {"does not exist", nullptr, "cannot start " + program + ": No such file or directory"},
    };
    const std::string message(512 * 1024, 'x');
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(program);
        if (test.body != nullptr)
            Program(test.body);
        std::string reason;
        EXPECT_NE(SendmailSender(program, 30).Send(message, &reason), B_OK);
        EXPECT_EQ(reason, test.reason);
    }
}

TEST_F(SendmailSenderTest, AProgramThatOutlivesTheTimeOutIsStoppedWithAllItStarted) {
    const std::string pids = m_Home.Path("pids");
    const std::vector<std::pair<const char*, std::string>> cases{
        {"waits", "echo $$ > '" + pids + "'; sleep 60 & echo $! >> '" + pids + "'; wait"},
        {"ignores SIGTERM", "trap '' TERM; echo $$ > '" + pids + "'; while :; do sleep 1; done"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        const std::string program = Program(body);
        std::string reason;

        EXPECT_EQ(SendmailSender(program, 1).Send("Subject: slow\r\n\r\n", &reason), B_TIMED_OUT);

        EXPECT_EQ(reason, program + " did not finish within 1 seconds");
        std::istringstream started(ReadWholeFile(pids));
        pid_t pid = 0;
        while (started >> pid)
            EXPECT_FALSE(StillRuns(pid)) << "process " << pid;
    }
}

class FolderSenderTest : public testing::Test {
protected:
    testing_support::TemporaryHome m_Home;
    std::string m_Folder = m_Home.Path("sent");
};

TEST_F(FolderSenderTest, EachMessageIsANewFileNamedInSendingOrder) {
    std::filesystem::create_directories(m_Folder);
    // A number of its own kind already there, and names of other kinds.
    WriteWholeFile(m_Folder + "/0000000041.eml", "older");
    WriteWholeFile(m_Folder + "/9999999999.txt", "other");
    WriteWholeFile(m_Folder + "/notes", "other");
    FolderSender sender(m_Folder);
    std::string reason;

    EXPECT_EQ(sender.Send("first\r\n", &reason), B_OK) << reason;
    EXPECT_EQ(sender.Send("second\r\n", &reason), B_OK) << reason;
    EXPECT_EQ(FolderSender(m_Folder).Send("third\r\n", &reason), B_OK) << reason;

    EXPECT_EQ(FilesIn(m_Folder),
              (std::vector<std::string>{"0000000041.eml", "0000000042.eml", "0000000043.eml",
                                        "0000000044.eml", "9999999999.txt", "notes"}));
    EXPECT_EQ(ReadWholeFile(m_Folder + "/0000000041.eml"), "older");
    EXPECT_EQ(ReadWholeFile(m_Folder + "/0000000042.eml"), "first\r\n");
    EXPECT_EQ(ReadWholeFile(m_Folder + "/0000000044.eml"), "third\r\n");
}

// The files written since the last flush are pushed to the disk together;
// a folder that is gone by then fails the flush, which fails its batch.
TEST_F(FolderSenderTest, AFlushPushesTheBatchAndFailsWhenTheFolderIsGone) {
    std::filesystem::create_directories(m_Folder);
    FolderSender sender(m_Folder);
    std::string reason;
    EXPECT_EQ(sender.FlushBatch(), FolderSender::kFlushBatch);
    ASSERT_EQ(sender.Send("first\r\n", &reason), B_OK) << reason;
    ASSERT_EQ(sender.Send("second\r\n", &reason), B_OK) << reason;
    EXPECT_EQ(sender.Flush(&reason), B_OK) << reason;

    ASSERT_EQ(sender.Send("third\r\n", &reason), B_OK) << reason;
    std::filesystem::remove_all(m_Folder);
    EXPECT_EQ(sender.Flush(&reason), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(reason, "cannot push '" + m_Folder + "' to the disk: No such file or directory");
    // The failed batch is done with: the next flush has nothing left of it.
    EXPECT_EQ(sender.Flush(&reason), B_OK);
}

TEST_F(FolderSenderTest, AFolderThatIsMissingFailsTheMessage) {
    std::string reason;
    EXPECT_NE(FolderSender(m_Folder).Send("lost?\r\n", &reason), B_OK);
    EXPECT_EQ(reason, "cannot write into '" + m_Folder + "': No such file or directory");
}

} // namespace
