// Queueing a message file: the copy's name, content, mode and attributes,
// and that nothing is overwritten or left behind.
#include "AttributeReading.h"
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <QueuedCopy.h>

#include <Errors.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace MailDaemon;
using testing_support::Int32Attribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Googletest builds a fresh fixture for each test, so names taken in the outbox by one test do not
// shift the numbers another expects. The constructor body runs after the members are set, which is
// why it can already use m_Outbox.
class QueuedCopyTest : public testing::Test {
protected:
    QueuedCopyTest() { std::filesystem::create_directories(m_Outbox); }

    // Must stay declared before m_Outbox, whose initializer calls Path() on it; members are
    // initialized in declaration order.
    testing_support::TemporaryHome m_Home;
    std::string m_Outbox = m_Home.Path("outbox");
};

TEST_F(QueuedCopyTest, ATakenNameGetsANumberBeforeItsExtension) {
    // Attempt 0 keeps the name. Later attempts put "-N" before the last dot, so only ".gz" counts
    // as the extension of "archive.tar.gz". A dot that starts the name begins no extension, and a
    // dot that ends it still stays last.
    const std::vector<std::tuple<std::string, int, std::string>> cases{
        {"note.eml", 0, "note.eml"},     {"note.eml", 1, "note-1.eml"},
        {"note.eml", 12, "note-12.eml"}, {"archive.tar.gz", 2, "archive.tar-2.gz"},
        {"README", 1, "README-1"},       {".hidden", 1, ".hidden-1"},
        {"trailing.", 1, "trailing-1."},
    };
    for (const auto& [name, attempt, expected] : cases)
        EXPECT_EQ(QueuedCopy::CandidateName(name, attempt), expected) << name << " " << attempt;
}

TEST_F(QueuedCopyTest, TheCopyIsPrivateAndWaitingWithItsChainUnlessDefault) {
    const std::string source = m_Home.Path("letter.eml");
    WriteWholeFile(source, "Subject: hello\r\n\r\nBody\r\n");
    // Wider than the 0600 expected below, so a copy that took over its source's mode would fail
    // the test.
    chmod(source.c_str(), 0644);
    // Occupies the plain name: the first copy must move on to "-1", and the second, finding both
    // taken, to "-2".
    WriteWholeFile(m_Outbox + "/letter.eml", "already queued");
    std::string queued;
    std::string error;

    ASSERT_EQ(QueuedCopy(m_Outbox, std::nullopt).Queue(source, &queued, &error), B_OK) << error;
    EXPECT_EQ(queued, m_Outbox + "/letter-1.eml");
    std::string second;
    ASSERT_EQ(QueuedCopy(m_Outbox, 3).Queue(source, &second, &error), B_OK) << error;
    EXPECT_EQ(second, m_Outbox + "/letter-2.eml");

    EXPECT_EQ(ReadWholeFile(m_Outbox + "/letter.eml"), "already queued");
    for (const std::string& path : {queued, second}) {
        EXPECT_EQ(ReadWholeFile(path), "Subject: hello\r\n\r\nBody\r\n");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(Int32Attribute(path, "MAIL:flags"), 1);
    }
    // Without a chain the attribute must be absent, not present with some default number.
    EXPECT_EQ(Int32Attribute(queued, "MAIL:chain"), std::nullopt);
    EXPECT_EQ(Int32Attribute(second, "MAIL:chain"), 3);
}

TEST_F(QueuedCopyTest, WhatCannotBeQueuedLeavesNothingBehind) {
    // A folder exists under its name, unlike the missing file, so it has to be turned down for its
    // kind and with a different message.
    std::filesystem::create_directories(m_Home.Path("folder.eml"));
    const std::vector<std::pair<std::string, std::string>> cases{
        {m_Home.Path("missing.eml"),
         "cannot read '" + m_Home.Path("missing.eml") + "': No such file or directory"},
        {m_Home.Path("folder.eml"),
         "cannot read '" + m_Home.Path("folder.eml") + "': not a regular file"},
    };
    for (const auto& [source, expected] : cases) {
        std::string queued;
        std::string error;
        EXPECT_NE(QueuedCopy(m_Outbox, std::nullopt).Queue(source, &queued, &error), B_OK);
        EXPECT_EQ(error, expected);
    }
    // Looked at before any readable source is tried, so whatever lies here would come from the two
    // failures above.
    EXPECT_TRUE(FilesIn(m_Outbox).empty());

    const std::string source = m_Home.Path("letter.eml");
    WriteWholeFile(source, "text");
    std::string queued;
    std::string error;
    // The source is readable this time and the outbox is what is missing, so the error names the
    // copy's path instead of the source's.
    EXPECT_NE(QueuedCopy(m_Home.Path("no-outbox"), std::nullopt).Queue(source, &queued, &error),
              B_OK);
    EXPECT_EQ(error, "cannot make '" + m_Home.Path("no-outbox/letter.eml") +
                         "': No such file or directory");
}

} // namespace
