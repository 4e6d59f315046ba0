// Commands that carry a whole message of many megabytes: a message of the
// largest size the client sends is scored and its reply arrives, one byte
// more is refused, a client that never reads its reply holds the server up
// only for a while, and failure lines on the standard error stream quote only
// the start of such a command.
#include "CommandLineSupport.h"
#include "RawConnection.h"

#include <AppDefs.h>
#include <Envelope.h>
#include <Errors.h>
#include <Message.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Whether this build runs under AddressSanitizer or ThreadSanitizer (GCC
// names them with macros, Clang with features).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The most that the scripting client sends as the value of a command.
constexpr size_t kLargestValue = size_t(256) << 20;
// What a failure line on the standard error stream quotes of a command.
constexpr size_t kQuotedBytes = 1024;

// A message of exactly size bytes, with many distinct words.
std::string MailOfSize(size_t size) {
    std::string text = "From: Bulk <bulk@offers.example>\nSubject: Huge offer\n\n";
    for (int i = 0; text.size() < size; i++)
        text += "cheap pills free money now, offer number " + std::to_string(i % 100000) + "\n";
    text.resize(size);
    return text;
}

BMessage StringCommand(const char* property, const std::string& text) {
    BMessage command(B_SET_PROPERTY);
    command.AddSpecifier(property);
    command.AddString("data", text.c_str());
    return command;
}

// How a line on the standard error stream shows a command of that text.
std::string Excerpt(const std::string& commandText) {
    return commandText.substr(0, kQuotedBytes) + "... (" + std::to_string(commandText.size()) +
           " bytes)";
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

// Polls the program's standard error until part appears count times.
bool WaitForOccurrences(RunningProgram& program, const std::string& part, size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Occurrences(program.ErrorOutput(), part) < count) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace

TEST_F(CommandLineEndToEndTest, AMessageOfTheLargestSizeIsScoredAndOneByteMoreIsRefused) {
    if (kSanitized)
        GTEST_SKIP() << "a quarter of a gigabyte is too slow under the sanitizers";
    const std::string mail = WriteMail("largest.eml", MailOfSize(kLargestValue));
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(RunClient({"set", "DatabaseFile", "words.db"}).exitCode, 0);
    ASSERT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);
    ASSERT_EQ(RunClient({"set", "SpamString", kSpamMail}).exitCode, 0);

    const Run largest = RunClient({"--result", "--file", mail, "set", "EvaluateString"});
    EXPECT_EQ(largest.exitCode, 0) << largest.errors;
    ASSERT_FALSE(largest.output.empty());
    EXPECT_TRUE(IsNumber(largest.output.substr(0, largest.output.size() - 1))) << largest.output;
    EXPECT_EQ(server->ErrorOutput().find("failed to send"), std::string::npos);

    std::ofstream(mail, std::ios::app) << 'x';
    const Run over = RunClient({"--result", "--file", mail, "set", "EvaluateString"});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_EQ(over.output, "");
    EXPECT_EQ(over.errors, "chaffwick-script: " + mail + " is too large to send\n");

    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

TEST_F(CommandLineEndToEndTest, AClientThatNeverReadsItsReplyHoldsTheServerOnlyForAWhile) {
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(RunClient({"set", "DatabaseFile", "words.db"}).exitCode, 0);
    ASSERT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);

    // The reply repeats the eight megabytes, far more than the socket holds.
    RawConnection stuck(kSignature);
    ASSERT_TRUE(stuck.Connected());
    ASSERT_TRUE(stuck.SendAwaitingReply(StringCommand("EvaluateString", MailOfSize(8 << 20))));
    BPrivate::Frame delivered;
    ASSERT_TRUE(stuck.Receive(&delivered, 30));
    EXPECT_EQ(delivered.kind, uint32(BPrivate::kDeliveryFrame));

    const Run next = RunClient({"--timeout", "25", "get", "DatabaseFile"});
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_TRUE(WaitForErrorOutput(*server, "ProcessScriptingMessage failed to send a reply "
                                            "message, code " +
                                                std::to_string(B_TIMED_OUT)));
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

TEST_F(CommandLineEndToEndTest, FailureLinesOnTheErrorStreamQuoteOnlyTheStartOfALargeCommand) {
    const std::string text = MailOfSize(size_t(100) << 20);
    const std::string mail = WriteMail("hundred.eml", text);
    testing_support::WriteWholeFile(m_Home.Path("broken.db"), "not a database\n");
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    ASSERT_EQ(RunClient({"set", "DatabaseFile", "broken.db"}).exitCode, 0);
    const std::string excerpt = Excerpt("Set SpamString \"" + text + "\"");

    // The client with --result puts a failure's line on the error stream.
    const Run failed = RunClient({"--result", "--file", mail, "set", "SpamString"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errors.rfind("Failure of command " + excerpt + ", error -1 (", 0), 0u)
        << failed.errors.substr(0, 2 * kQuotedBytes);
    EXPECT_LT(failed.errors.size(), 2 * kQuotedBytes);

    // Seven clients leave before their replies can go out; the server says so
    // for each.
    for (int i = 0; i < 7; i++) {
        RawConnection leaving(kSignature);
        ASSERT_TRUE(leaving.Connected());
        ASSERT_TRUE(leaving.SendAwaitingReply(StringCommand("SpamString", text)));
        BPrivate::Frame delivered;
        ASSERT_TRUE(leaving.Receive(&delivered, 30));
    }
    const std::string unsent = "ProcessScriptingMessage failed to send an error message, code ";
    ASSERT_TRUE(WaitForOccurrences(*server, unsent, 7));
    const std::string errors = server->ErrorOutput();
    EXPECT_LT(errors.size(), 7 * 2 * kQuotedBytes);
    EXPECT_NE(errors.find(" for " + excerpt + "\n"), std::string::npos)
        << errors.substr(0, 4 * kQuotedBytes);
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}
