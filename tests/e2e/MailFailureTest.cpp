// Messages whose sending fails: every way a sendmail can fail marks the
// message "Error" and leaves it waiting with its text unchanged, and the next
// run tries it again until it is sent, with one signature.
#include "MailChainSupport.h"

namespace {

struct SendmailFailure {
    const char* name;
    // What the fake sendmail does after recording its call; nullptr: the
    // program is not there at all.
    const char* behaviour;
};

// Failure messages name the case.
void PrintTo(const SendmailFailure& value, std::ostream* stream) {
    *stream << value.name;
}

const SendmailFailure kSendmailFailures[] = {
    {"ExitsNonZero", "exit 1"},
    {"IsKilled", "kill -KILL $$"},
    {"CannotBeStarted", nullptr},
    // Both outlive the chain's time-out; the second ignores SIGTERM, so only
    // the SIGKILL that follows ends it.
    {"Hangs", "exec sleep 100"},
    {"HangsAndIgnoresTerm", "trap '' TERM\nexec sleep 100"},
};

const std::string kSigned = kMessage + SignatureBlock("", kFortuneBlock);

} // namespace

class MailSendmailFailureTest : public MailEndToEndTest,
                                public ::testing::WithParamInterface<SendmailFailure> {};

TEST_P(MailSendmailFailureTest, TheMessageIsMarkedErrorAndStillWaitsUnchanged) {
    const SendmailFailure& failure = GetParam();
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain);
    const std::string sendmail = failure.behaviour != nullptr ? WriteFakeSendmail(failure.behaviour)
                                                              : m_Home.Path("no/such/sendmail");
    MustRun({"set-sender", chain, "sendmail", sendmail});
    MustRun({"set-timeout", chain, "1"});
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage, 5);

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.ends_with(SentLine(0, 1))) << run.output;
    EXPECT_NE(run.errors.find(NotSentLine(queued)), std::string::npos) << run.errors;
    ExpectWaiting(queued, kMessage, 5, kErrorStatus);
    EXPECT_EQ(FilesIn(outbox), std::vector<std::string>{"tea.eml"});
    if (failure.behaviour != nullptr) {
        ASSERT_EQ(SendmailCalls(), 1);
        EXPECT_EQ(SendmailInput(1), kSigned);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MailSendmailFailureTest, ::testing::ValuesIn(kSendmailFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailEndToEndTest, AFailedMessageIsTriedAgainAndSentOnceWithOneSignature) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain, {{"tag_line", "Fortune Cookie Says:\n\n"}});
    // The sendmail fails while the file "refuse" is there.
    const std::string refuse = m_Home.Path("refuse");
    testing_support::WriteWholeFile(refuse, "");
    MustRun({"set-sender", chain, "sendmail",
             WriteFakeSendmail("if [ -e '" + refuse + "' ]; then exit 1; fi\nexit 0")});
    const std::string queued = WriteQueuedMessage(outbox, "tea.eml", kMessage);
    const std::string signedText =
        kMessage + SignatureBlock("Fortune Cookie Says:\r\n\r\n", kFortuneBlock);

    for (int attempt = 1; attempt <= 3; attempt++) {
        SCOPED_TRACE(attempt);
        const Run run = Daemon({"send"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.ends_with(SentLine(0, 1))) << run.output;
        ExpectWaiting(queued, kMessage, 1, kErrorStatus);
        EXPECT_EQ(SendmailInput(attempt), signedText);
    }

    std::remove(refuse.c_str());
    Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with(SentLine(1, 1))) << run.output;
    ASSERT_EQ(SendmailCalls(), 4);
    EXPECT_EQ(SendmailInput(4), signedText);
    ExpectSent(queued, signedText);

    // Once sent, it is never sent again.
    run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, SentLine(0, 0));
    EXPECT_EQ(SendmailCalls(), 4);
    ExpectSent(queued, signedText);
}

TEST_F(MailEndToEndTest, OneFailureAmongSeveralMessagesStopsNoOther) {
    const std::string outbox = Folder("mail/out");
    const std::string chain = NewOutboundChain("Sendmail", outbox);
    AddQuipster(chain);
    // The sendmail refuses the message about "refused" only.
    MustRun({"set-sender", chain, "sendmail",
             WriteFakeSendmail(
                 "if grep -q '^Subject: refused' \"$calls/$n.input\"; then exit 1; fi\nexit 0")});
    const std::string subjects[] = {"one", "refused", "two", "three"};
    const auto textAbout = [](const std::string& subject) {
        return "Subject: " + subject + "\n\nText\n";
    };
    std::vector<std::string> queued;
    for (const std::string& subject : subjects)
        queued.push_back(WriteQueuedMessage(outbox, subject + ".eml", textAbout(subject)));

    const Run run = Daemon({"send"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.ends_with(SentLine(3, 4))) << run.output;
    EXPECT_EQ(run.errors.find(NotSentLine(queued[0])), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(NotSentLine(queued[1])), std::string::npos) << run.errors;
    EXPECT_EQ(SendmailCalls(), 4);
    ExpectWaiting(queued[1], textAbout("refused"), 1, kErrorStatus);
    for (int i : {0, 2, 3})
        ExpectSent(queued[i], textAbout(subjects[i]) + SignatureBlock("", kFortuneBlock));
}
