// A chain that sends through a real mail transfer agent of the system:
// msmtp in its sendmail mode, delivering over SMTP to a small sink on the
// loopback address that keeps every byte that arrived. Skipped, saying why,
// where msmtp or Python is missing.
#include "MailChainSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

constexpr const char* kMsmtp = "/usr/bin/msmtp";
constexpr const char* kPython = "/usr/bin/python3";

// Every line end as SMTP carries it: LF becomes CR LF, CR LF stays.
std::string WithCRLF(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

// text without the header lines that msmtp adds to a message lacking them.
std::string WithoutAddedHeaders(std::string text) {
    for (const char* name : {"Date: ", "Message-ID: "}) {
        if (text.starts_with(name))
            text.erase(0, text.find("\r\n") + 2);
    }
    return text;
}

} // namespace

class MailTransferAgentTest : public MailEndToEndTest {
protected:
    void SetUp() override {
        for (const char* program : {kMsmtp, kPython}) {
            if (access(program, X_OK) != 0)
                GTEST_SKIP() << program << " is not installed (scripts/install-dependencies.sh)";
        }
        m_Sink = std::make_unique<RunningProgram>(
            std::vector<std::string>{kPython, CHAFFWICK_SMTP_SINK_PATH, m_Arrived, "100"},
            m_Home.Root());
        const std::string port = FirstOutputLine(*m_Sink, 20);
        ASSERT_FALSE(port.empty()) << "the SMTP sink did not start: " << m_Sink->ErrorOutput();
        const std::string configuration = m_Home.Path(".msmtprc");
        WriteWholeFile(configuration, "account default\n"
                                      "host 127.0.0.1\n"
                                      "port " +
                                          port +
                                          "\n"
                                          "auth off\n"
                                          "tls off\n"
                                          "from ada@example.org\n");
        chmod(configuration.c_str(), 0600);
    }

    const std::string m_Arrived = Folder("arrived");
    std::unique_ptr<RunningProgram> m_Sink;
};

TEST_F(MailTransferAgentTest, MsmtpDeliversTheSignedMessageOverSMTP) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Through msmtp", outbox);
    AddQuipster(chain, {{"tag_line", "Fortune Cookie Says:\n\n"}});
    MustRun({"set-sender", chain, "sendmail", kMsmtp});
    // Lines that begin with a dot travel stuffed and arrive as written.
    const std::string text = "From: Ada <ada@example.org>\n"
                             "To: Bob <bob@example.net>\n"
                             "Cc: Carol <carol@example.com>\n"
                             "Subject: Tea\n"
                             "\n"
                             "Shall we meet at four?\n"
                             ".\n"
                             ". a line with a dot\n"
                             "..two dots\n";
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", text);

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;

    const std::string signedText =
        text + SignatureBlock("Fortune Cookie Says:\r\n\r\n", kFortuneBlock);
    ASSERT_EQ(FilesIn(m_Arrived), (std::vector<std::string>{"1.eml", "1.envelope"}));
    const std::string arrived = ReadWholeFile(m_Arrived + "/1.eml");
    EXPECT_TRUE(arrived.starts_with("Date: ")) << arrived;
    EXPECT_EQ(WithoutAddedHeaders(arrived), WithCRLF(signedText));
    EXPECT_EQ(ReadWholeFile(m_Arrived + "/1.envelope"), "MAIL FROM:<ada@example.org>\n"
                                                        "RCPT TO:<bob@example.net>\n"
                                                        "RCPT TO:<carol@example.com>\n");
    ExpectSent(queued, signedText);
}

TEST_F(MailTransferAgentTest, AMessageTheServerCannotTakeStaysWaiting) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Through msmtp", outbox);
    AddQuipster(chain);
    MustRun({"set-sender", chain, "sendmail", kMsmtp});
    // The server is gone: msmtp cannot deliver and exits non-zero.
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage);
    m_Sink->Kill();

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(NotSentLine(queued)), std::string::npos) << run.errors;
    ExpectWaiting(queued, kMessage, 1, kErrorStatus);
}
