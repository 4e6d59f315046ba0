// chaffwick-script filter as mail arrives through it: directly, and under the
// real procmail and maildrop run as a mail transfer agent runs them, with a
// cleared environment (HOME, PATH and TMPDIR only; the socket is then found
// in TMPDIR, which keeps parallel tests apart). Every message must arrive in
// the folder of its verdict, byte for byte as the same agent delivers it
// without the filter apart from the added fields. The deliveries begin on a
// cold machine (no server runs: the first filter starts one); when the
// server is killed and none may be started, the messages arrive unscored,
// but all of them.
//
// Run as root, procmail sets HOME and LOGNAME from the password database and
// drops TMPDIR, and maildrop drops TMPDIR: the recipe files set HOME, PATH
// and TMPDIR before the README's recipe.
#include "CommandLineSupport.h"
#include "DetachedServers.h"
#include "MailCorpus.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::string_literals;

// The README's recipes.
constexpr const char* kProcmailRecipe = R"(MAILDIR=$HOME/Maildir/
DEFAULT=$MAILDIR

:0 fw
| chaffwick-script --exit-zero filter

:0
* ^X-Spam-Status: Yes
.Spam/

:0
* ^X-Spam-Status: Unsure
.Unsure/
)";

// The same, for a test in which no server is to be started.
constexpr const char* kProcmailRecipeWithoutStart = R"(MAILDIR=$HOME/Maildir/
DEFAULT=$MAILDIR

:0 fw
| chaffwick-script --no-start-server --exit-zero filter

:0
* ^X-Spam-Status: Yes
.Spam/

:0
* ^X-Spam-Status: Unsure
.Unsure/
)";

constexpr const char* kMaildropRecipe = R"(xfilter "chaffwick-script --exit-zero filter"
if (/^X-Spam-Status: Yes/)
    to "$HOME/Maildir/.Spam/"
if (/^X-Spam-Status: Unsure/)
    to "$HOME/Maildir/.Unsure/"
to "$HOME/Maildir/"
)";

// A delivery agent: its program, its recipe and the same delivery without
// the filter.
struct Agent {
    const char* program;
    const char* recipe;
    const char* reference;
};

// procmail gives a filter the message with an empty line at its end when it
// has none, and delivers what the filter returned: its reference goes
// through a filter that changes nothing.
constexpr Agent kProcmail{"procmail", kProcmailRecipe,
                          "MAILDIR=$HOME/\nLOGFILE=$HOME/procmail.log\n\n:0 fw\n| cat\n\n"
                          ":0\nReference/\n"};
constexpr Agent kProcmailWithoutStart{"procmail", kProcmailRecipeWithoutStart, kProcmail.reference};
constexpr Agent kMaildrop{"maildrop", kMaildropRecipe, "to \"$HOME/Reference/\"\n"};

constexpr int kTrainingMessages = 300; // of each kind
constexpr const char* kStatus = "X-Spam-Status";
constexpr const char* kRatio = "X-Chaffwick-Ratio";

enum class Label { Fixture, Spam, Genuine };

struct Message {
    std::string name;
    std::string text;
    Label label = Label::Fixture;
    // Why the server cannot score it, if it cannot.
    const char* unscoredReason = nullptr;
};

// The edge cases among the delivered messages.
std::vector<Message> Fixtures() {
    return {
        {"CR LF", kSpamMail},
        {"NUL byte", "From: x@example.org\nSubject: nul\n\nCheap pills\0 free money now\n"s},
        {"no body", "From: a@example.org\nSubject: only a header\n"},
        {"From line", "From deals@offers.example Mon Jan  1 00:00:00 2024\n"
                      "From: deals@offers.example\nSubject: Cheap pills\n\n"
                      "Buy cheap pills now, free money\n"},
        {"forged verdict", "X-Spam-Status: No, forged\nX-Chaffwick-Ratio: 0\n"
                           "From: Anna <anna@example.org>\nSubject: Lunch\n\n"
                           "Shall we meet for lunch on Thursday?\n"},
        {"8-bit text", "From: b@example.org\nSubject: caf\xe9\n"
                       "Content-Type: text/plain; charset=iso-8859-1\n\n"
                       "D\xe9j\xe0 vu: cheap pills, free money\n"},
        {"not a mail", "just some words without a header\n"},
        // The server finds no header to read.
        {"empty header", "\nA body without a header.\n", Label::Fixture, "refused"},
    };
}

// The fixtures, then synthetic mail of both kinds up to count.
std::vector<Message> Messages(size_t count) {
    std::vector<Message> messages = Fixtures();
    for (uint64_t seed = 5000000; messages.size() < count; seed++) {
        const bool spam = seed % 2 == 0;
        messages.push_back({"synthetic " + std::to_string(seed),
                            mail_corpus::GenerateLabelledMail(seed, spam),
                            spam ? Label::Spam : Label::Genuine});
    }
    return messages;
}

// The header's fields of the filter's names taken out: their values go into
// statuses and ratios.
std::string WithoutFilterFields(const std::string& text, std::vector<std::string>* statuses,
                                std::vector<std::string>* ratios) {
    std::string rest;
    size_t position = 0;
    bool inHeader = true;
    while (position < text.size()) {
        size_t next = text.find('\n', position);
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string line = text.substr(position, next - position);
        position = next;
        if (line == "\n" || line == "\r\n")
            inHeader = false;
        std::string value = line.substr(line.find(':') + 2);
        value.erase(value.find_last_not_of("\r\n") + 1);
        if (inHeader && line.rfind(kStatus + ": "s, 0) == 0) {
            statuses->push_back(value);
        } else if (inHeader && line.rfind(kRatio + ": "s, 0) == 0) {
            ratios->push_back(value);
        } else {
            rest += line;
        }
    }
    return rest;
}

// The verdict and the score of a status field's value as it reads with the
// default cut-offs of the chi-squared mode; false when it reads otherwise.
bool ReadStatus(const std::string& value, std::string* verdict, std::string* score) {
    const std::string scoreStart = ", score=";
    const std::string end = " required=0.9 genuine=0.1 mode=ChiSquared";
    const size_t start = value.find(scoreStart);
    if (start == std::string::npos || value.size() < start + scoreStart.size() + end.size() ||
        value.compare(value.size() - end.size(), end.size(), end) != 0)
        return false;
    *verdict = value.substr(0, start);
    *score = value.substr(start + scoreStart.size(),
                          value.size() - end.size() - start - scoreStart.size());
    return (*verdict == "Yes" || *verdict == "No" || *verdict == "Unsure") && IsNumber(*score);
}

class MailFilterTest : public CommandLineEndToEndTest {
protected:
    struct Delivery {
        std::string folder; // "Maildir", "Maildir/.Spam", "Maildir/.Unsure" or "Reference"
        std::string text;
    };

    void SetUp() override {
        for (const char* folder : {"Maildir", "Maildir/.Spam", "Maildir/.Unsure", "Reference"})
            for (const char* part : {"cur", "new", "tmp"})
                std::filesystem::create_directories(m_Home.Path(folder) + "/" + part);
        mkdir(Temporary().c_str(), 0700);
    }

    std::string Temporary() const { return m_Home.Path("tmp"); }
    static std::string SearchPath() {
        return std::filesystem::path(CHAFFWICK_SCRIPT_PATH).parent_path().string() +
               ":/usr/bin:/bin";
    }

    // What a cleared environment holds: HOME, PATH and TMPDIR, and the
    // sanitizers' settings (without which, for one, every program built with
    // ThreadSanitizer sleeps a second at its exit).
    std::vector<std::pair<std::string, std::string>> ClearedVariables() const {
        std::vector<std::pair<std::string, std::string>> variables{
            {"HOME", m_Home.Root()}, {"PATH", SearchPath()}, {"TMPDIR", Temporary()}};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* value = getenv(name))
                variables.emplace_back(name, value);
        return variables;
    }

    // The command with a cleared environment, as a mail transfer agent starts
    // a delivery agent.
    std::vector<std::string> Cleared(const std::vector<std::string>& command) const {
        std::vector<std::string> cleared{"/usr/bin/env", "-i"};
        for (const auto& [name, value] : ClearedVariables())
            cleared.push_back(name + "=" + value);
        cleared.insert(cleared.end(), command.begin(), command.end());
        return cleared;
    }

    // Runs the command cleared, its standard input read from input.
    Run RunCleared(const std::vector<std::string>& command, const std::string& input = "/dev/null",
                   double timeoutSeconds = 60) {
        std::vector<std::string> shell{"/bin/sh", "-c", "i=\"$0\" && exec \"$@\" < \"$i\"", input};
        shell.insert(shell.end(), command.begin(), command.end());
        Run run;
        run.exitCode =
            RunToEnd(Cleared(shell), m_Home.Root(), timeoutSeconds, &run.output, &run.errors);
        return run;
    }

    Run Script(const std::vector<std::string>& words, const std::string& input = "/dev/null") {
        std::vector<std::string> command{CHAFFWICK_SCRIPT_PATH};
        command.insert(command.end(), words.begin(), words.end());
        return RunCleared(command, input);
    }

    // A server in the cleared environment, trained on synthetic mail.
    std::unique_ptr<RunningProgram> StartTrainedServer() {
        auto server =
            std::make_unique<RunningProgram>(Cleared({CHAFFWICK_SERVER_PATH}), m_Home.Root());
        for (int i = 0; i < 200 && Script({"--timeout", "1", "get", "DatabaseFile"}).exitCode != 0;
             i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(Script({"set", "DatabaseFile", m_Home.Path("words.db")}).exitCode, 0);
        EXPECT_EQ(Script({"create", "DatabaseFile"}).exitCode, 0);
        // Handed to the running server by its command line, which returns at
        // once; the counts tell when the training is done.
        for (const bool spam : {true, false}) {
            std::vector<std::string> command{CHAFFWICK_SERVER_PATH, "set",
                                             spam ? "Spam" : "Genuine"};
            for (int i = 0; i < kTrainingMessages; i++)
                command.push_back(WriteMail(
                    "training-" + std::to_string(i) + (spam ? "-spam.eml" : "-genuine.eml"),
                    mail_corpus::GenerateLabelledMail(1000000 + uint64_t(i), spam)));
            EXPECT_EQ(RunCleared(command).exitCode, 0);
        }
        const std::string trained = std::to_string(kTrainingMessages) + "\n";
        for (int i = 0; i < 1200 && (Script({"--result", "count", "Spam"}).output != trained ||
                                     Script({"--result", "count", "Genuine"}).output != trained);
             i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(Script({"--result", "count", "Genuine"}).output, trained);
        return server;
    }

    // Writes a recipe file: the variables of the cleared environment first,
    // which procmail drops and sets anew, and maildrop partly (both write
    // NAME="VALUE" alike).
    std::string WriteRecipe(const std::string& name, const std::string& recipe) {
        const std::string path = m_Home.Path(name);
        std::string text;
        for (const auto& [variable, value] : ClearedVariables())
            text += variable + "=\"" + value + "\"\n";
        testing_support::WriteWholeFile(path, text + recipe);
        chmod(path.c_str(), 0600);
        return path;
    }

    // The one message that a delivery left in the folders, taken out of it.
    static std::optional<Delivery> TakeDelivered(const std::vector<std::string>& folders,
                                                 const std::string& root) {
        std::optional<Delivery> found;
        for (const std::string& folder : folders) {
            for (const auto& entry :
                 std::filesystem::directory_iterator(root + "/" + folder + "/new")) {
                if (found)
                    return std::nullopt; // more than one
                found = Delivery{folder, testing_support::ReadWholeFile(entry.path())};
                std::filesystem::remove(entry.path());
            }
        }
        return found;
    }

    // Delivers the message with the agent and the recipe file, and takes what
    // arrived from the folders.
    std::optional<Delivery> Deliver(const char* agent, const std::string& recipe,
                                    const Message& message,
                                    const std::vector<std::string>& folders) {
        const std::string input = WriteMail("incoming.eml", message.text);
        const Run run = RunCleared({agent, recipe}, input);
        EXPECT_EQ(run.exitCode, 0) << agent << ", " << message.name << ": " << run.errors;
        return TakeDelivered(folders, m_Home.Root());
    }

    // Delivers every message through the agent with its recipe and without a
    // filter, and checks each one: it arrived once, in the folder of its
    // verdict, with the agent's bytes and the filter's fields. before runs
    // before each message; from the message scoredUntil on, none is scored.
    void DeliverAndCheck(const Agent& agent, const std::vector<Message>& messages,
                         const std::function<void(size_t)>& before = nullptr,
                         size_t scoredUntil = SIZE_MAX) {
        const std::string name = agent.program;
        const std::string recipe = WriteRecipe(name + ".rc", agent.recipe);
        const std::string reference = WriteRecipe(name + ".reference.rc", agent.reference);
        const std::vector<std::string> maildir{"Maildir", "Maildir/.Spam", "Maildir/.Unsure"};
        std::map<std::string, int> verdicts;
        for (size_t i = 0; i < messages.size(); i++) {
            if (before)
                before(i);
            const Message& message = messages[i];
            const std::optional<Delivery> plain =
                Deliver(agent.program, reference, message, {"Reference"});
            const std::optional<Delivery> filtered =
                Deliver(agent.program, recipe, message, maildir);
            ASSERT_TRUE(plain && filtered) << name << ": " << message.name;
            CheckDelivery(message, *plain, *filtered, i < scoredUntil, &verdicts);
        }
        std::string counts;
        for (const auto& [verdict, count] : verdicts)
            counts += verdict + " " + std::to_string(count) + "; ";
        RecordProperty("verdicts", counts);
        std::cout << name << ": " << counts << std::endl;
    }

    // A cold start: the trained server is stopped first, so that the first
    // filter starts one, which the others then find.
    void SortTwoHundredMessages(const Agent& agent) {
        auto server = StartTrainedServer();
        EXPECT_EQ(Script({"quit"}).exitCode, 0);
        EXPECT_TRUE(server->WaitForExit(30));
        DeliverAndCheck(agent, Messages(200));
        EXPECT_EQ(testing_support::DetachedServers(m_Home.Root()).size(), 1u);
    }

    void TearDown() override { testing_support::StopDetachedServers(m_Home.Root()); }

    static void CheckDelivery(const Message& message, const Delivery& plain,
                              const Delivery& filtered, bool scored,
                              std::map<std::string, int>* verdicts) {
        std::vector<std::string> statuses, ratios, plainStatuses, plainRatios;
        const std::string rest = WithoutFilterFields(filtered.text, &statuses, &ratios);
        const std::string plainRest = WithoutFilterFields(plain.text, &plainStatuses, &plainRatios);
        const std::string& name = message.name;
        ASSERT_EQ(rest, plainRest) << name;
        if (message.name == "not a mail") {
            EXPECT_EQ(filtered.text, plain.text);
            EXPECT_EQ(filtered.folder, "Maildir");
            return;
        }
        if (!scored || message.unscoredReason != nullptr) {
            // The message's own fields stay; one more says why.
            plainStatuses.push_back("Unscored, reason="s +
                                    (scored ? message.unscoredReason : "no-answer"));
            EXPECT_EQ(statuses, plainStatuses) << name;
            EXPECT_EQ(ratios, plainRatios) << name;
            EXPECT_EQ(filtered.folder, "Maildir") << name;
            (*verdicts)["Unscored"]++;
            return;
        }
        ASSERT_EQ(statuses.size(), 1u) << name << ": " << filtered.text;
        ASSERT_EQ(ratios.size(), 1u) << name << ": " << filtered.text;
        std::string verdict, score;
        ASSERT_TRUE(ReadStatus(statuses[0], &verdict, &score)) << statuses[0];
        EXPECT_EQ(score, ratios[0]) << name;
        const float ratio = std::stof(ratios[0]);
        EXPECT_EQ(verdict, ratio >= 0.9f ? "Yes" : ratio <= 0.1f ? "No" : "Unsure") << name;
        EXPECT_EQ(filtered.folder, verdict == "Yes"      ? "Maildir/.Spam"
                                   : verdict == "Unsure" ? "Maildir/.Unsure"
                                                         : "Maildir")
            << name;
        // The fields end the header, in the message's line ending.
        const std::string ending = filtered.text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        const std::string fields =
            kStatus + ": "s + statuses[0] + ending + kRatio + ": " + ratios[0] + ending;
        const size_t at = filtered.text.find(fields);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t after = at + fields.size();
        EXPECT_TRUE(after == filtered.text.size() ||
                    filtered.text.compare(after, ending.size(), ending) == 0)
            << name;
        // The corpus is told apart at the default cut-offs: no message lands
        // on the wrong side, though some may be unsure.
        const char* wrong = message.label == Label::Spam      ? "No"
                            : message.label == Label::Genuine ? "Yes"
                                                              : "";
        EXPECT_NE(verdict, wrong) << name;
        (*verdicts)[verdict]++;
    }

    static bool HasProgram(const char* name) { return !FindOnPath(name).empty(); }
};

TEST_F(MailFilterTest, ProcmailSortsTwoHundredMessagesByVerdictAndKeepsTheirBytes) {
    if (!HasProgram("procmail"))
        GTEST_SKIP() << "procmail is not installed";
    SortTwoHundredMessages(kProcmail);
}

TEST_F(MailFilterTest, MaildropSortsTwoHundredMessagesByVerdictAndKeepsTheirBytes) {
    if (!HasProgram("maildrop"))
        GTEST_SKIP() << "maildrop is not installed";
    SortTwoHundredMessages(kMaildrop);
}

// The server killed between two messages: every later message still arrives,
// unscored, in the inbox.
TEST_F(MailFilterTest, ProcmailDeliversEverythingWhenTheServerIsKilledMidRun) {
    if (!HasProgram("procmail"))
        GTEST_SKIP() << "procmail is not installed";
    auto server = StartTrainedServer();
    constexpr size_t kKilledAt = 20;
    DeliverAndCheck(
        kProcmailWithoutStart, Messages(40),
        [&](size_t i) {
            if (i == kKilledAt)
                server->Kill();
        },
        kKilledAt);
}

class FilterTest : public CommandLineEndToEndTest {
protected:
    // A server of the test's own environment, trained on the two small
    // messages.
    std::unique_ptr<RunningProgram> StartTrainedServer() {
        auto server = StartServer();
        EXPECT_TRUE(WaitUntilServing());
        EXPECT_EQ(RunClient({"set", "DatabaseFile", "words.db"}).exitCode, 0);
        EXPECT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);
        EXPECT_EQ(RunClient({"set", "Spam", WriteMail("spam.eml", kSpamMail)}).exitCode, 0);
        EXPECT_EQ(RunClient({"set", "Genuine", WriteMail("genuine.eml", kGenuineMail)}).exitCode,
                  0);
        return server;
    }

    void StopServer(RunningProgram& server) {
        ASSERT_TRUE(Send("_QRQ"));
        EXPECT_TRUE(server.WaitForExit(30));
    }

    // The message text with the fields added at the end of its header.
    static std::string WithFields(const std::string& text, const std::string& fields) {
        const bool crlf = text.find("\r\n") != std::string::npos;
        const size_t end = text.find(crlf ? "\r\n\r\n" : "\n\n");
        const std::string ending = crlf ? "\r\n" : "\n";
        return text.substr(0, end + ending.size()) + fields + text.substr(end + ending.size());
    }
};

constexpr const char* kUnknownWords = "From: a@example.org\nSubject: zyxw\n\nqwertz plokij\n";

TEST_F(FilterTest, GivesTheVerdictInTheHeaderAndTheExitStatus) {
    auto server = StartTrainedServer();
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    const std::string genuine = WriteMail("genuine.eml", kGenuineMail);
    const std::string unknown = WriteMail("unknown.eml", kUnknownWords);
    const struct {
        std::vector<std::string> options;
        std::string input;
        int exitCode;
        std::string status; // the start of the status field's line
        const char* ratioField;
    } cases[] = {
        {{}, spam, 0, "X-Spam-Status: Yes, score=", kRatio},
        {{}, genuine, 1, "X-Spam-Status: No, score=", kRatio},
        {{}, unknown, 2, "X-Spam-Status: Unsure, score=0.5 required=0.9 genuine=0.1", kRatio},
        {{"--exit-zero"}, genuine, 0, "X-Spam-Status: No, score=", kRatio},
        {{"--exit-zero"}, unknown, 0, "X-Spam-Status: Unsure, score=", kRatio},
        {{"--spam-cutoff", "0.5"},
         unknown,
         0,
         "X-Spam-Status: Yes, score=0.5 required=0.5 genuine=0.1",
         kRatio},
        {{"--genuine-cutoff", "0.5", "--spam-cutoff", "0.7"},
         unknown,
         1,
         "X-Spam-Status: No, score=0.5 required=0.7 genuine=0.5",
         kRatio},
        // The genuine cut-off never lies above the spam cut-off.
        {{"--spam-cutoff", "0.05"},
         unknown,
         0,
         "X-Spam-Status: Yes, score=0.5 required=0.05 genuine=0.05",
         kRatio},
        {{"--status-name", "X-Junk", "--ratio-name", "X-Score"},
         spam,
         0,
         "X-Junk: Yes, score=",
         "X-Score"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.options;
        words.push_back("filter");
        const Run run = RunClient(words, "", c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.status << run.errors;
        const std::string text = testing_support::ReadWholeFile(c.input);
        const size_t status = run.output.find(c.status);
        ASSERT_NE(status, std::string::npos) << run.output;
        const std::string ending = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        const size_t statusEnd = run.output.find(ending, status) + ending.size();
        const std::string ratioLine = c.ratioField + ": "s;
        ASSERT_EQ(run.output.compare(statusEnd, ratioLine.size(), ratioLine), 0) << run.output;
        const size_t ratioEnd = run.output.find(ending, statusEnd) + ending.size();
        EXPECT_EQ(run.output, WithFields(text, run.output.substr(status, ratioEnd - status)));
    }

    ASSERT_EQ(RunClient({"set", "ScoringMode", "Robinson"}).exitCode, 0);
    const Run robinson = RunClient({"filter"}, "", unknown);
    EXPECT_EQ(robinson.exitCode, 2);
    EXPECT_NE(robinson.output.find(
                  "\nX-Spam-Status: Unsure, score=0.5 required=0.6 genuine=0.4 mode=Robinson\n"
                  "X-Chaffwick-Ratio: 0.5\n\n"),
              std::string::npos)
        << robinson.output;

    // The Precise profile has cut-offs of its own, whatever the scoring mode.
    ASSERT_EQ(RunClient({"set", "ClassifierProfile", "Precise"}).exitCode, 0);
    ASSERT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);
    const Run precise = RunClient({"filter"}, "", unknown);
    EXPECT_EQ(precise.exitCode, 2);
    EXPECT_NE(precise.output.find(
                  "\nX-Spam-Status: Unsure, score=0.5 required=0.9 genuine=0.1 mode=Precise\n"),
              std::string::npos)
        << precise.output;
    StopServer(*server);
}

// Whatever keeps a message from being scored, it goes out as it came, with
// one field more.
TEST_F(FilterTest, PassesTheMessageUnscoredWhenItCannotBeScored) {
    const std::string genuine = WriteMail("genuine.eml", kGenuineMail);
    const std::string unscored =
        WithFields(kGenuineMail, "X-Spam-Status: Unscored, reason=no-answer\r\n");
    const Run noServer = RunClient({"--no-start-server", "filter"}, "", genuine);
    EXPECT_EQ(noServer.exitCode, 3);
    EXPECT_EQ(noServer.output, unscored);
    EXPECT_NE(noServer.errors.find("no application"), std::string::npos) << noServer.errors;
    const Run exitZero = RunClient({"--no-start-server", "--exit-zero", "filter"}, "", genuine);
    EXPECT_EQ(exitZero.exitCode, 0);
    EXPECT_EQ(exitZero.output, unscored);

    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    // No database file yet: the server refuses the evaluation.
    ASSERT_EQ(RunClient({"set", "DatabaseFile", "missing.db"}).exitCode, 0);
    const Run refused = RunClient({"filter"}, "", genuine);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.output,
              WithFields(kGenuineMail, "X-Spam-Status: Unscored, reason=refused\r\n"));
    EXPECT_NE(refused.errors.find("Failure of command Set EvaluateString"), std::string::npos)
        << refused.errors;
    // Nothing at all: nothing to mark, and nothing comes out.
    const Run empty = RunClient({"filter"});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_EQ(empty.output, "");

    // A server that stopped answering: the time-out ends the wait.
    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    const Run stalled = RunClient({"--timeout", "1", "filter"}, "", genuine);
    ASSERT_EQ(kill(server->Pid(), SIGCONT), 0);
    EXPECT_EQ(stalled.exitCode, 3);
    EXPECT_EQ(stalled.output, unscored);

    // An output that cannot be written is a failure of its own.
    std::string errors;
    EXPECT_EQ(RunToEnd({"/bin/sh", "-c", "exec \"$0\" filter < \"$1\" > /dev/full",
                        CHAFFWICK_SCRIPT_PATH, genuine},
                       m_Home.Root(), 30, nullptr, &errors),
              4);
    EXPECT_NE(errors.find("chaffwick-script: cannot write the message: "), std::string::npos)
        << errors;
    StopServer(*server);
}

// --auto-train trains what the verdict made clear, with the training memory:
// the message as the mail client later pipes it (the filter's fields added,
// the From_ line dropped by the delivery) is the same message to it, so a
// correction moves the counts instead of adding the message twice.
TEST_F(FilterTest, AutoTrainsClearVerdictsAndTheMailClientCorrectsThem) {
    auto server = StartTrainedServer();
    const auto counts = [&] {
        return RunClient({"--result", "count", "Spam"}).output +
               RunClient({"--result", "count", "Genuine"}).output;
    };
    ASSERT_EQ(counts(), "1\n1\n");
    const std::string arriving = WriteMail(
        "arriving.eml", "From deals@offers.example Mon Jan  1 00:00:00 2024\n"s + kSpamMail);
    const Run filtered = RunClient({"--auto-train", "filter"}, "", arriving);
    EXPECT_EQ(filtered.exitCode, 0) << filtered.errors;
    EXPECT_EQ(counts(), "2\n1\n");

    const std::string delivered = filtered.output.substr(filtered.output.find('\n') + 1);
    const Run corrected =
        RunClient({"train", "genuine"}, "", WriteMail("delivered.eml", delivered));
    EXPECT_EQ(corrected.exitCode, 0) << corrected.errors;
    EXPECT_EQ(corrected.output, "trained\t-\tmoved from spam\n");
    EXPECT_EQ(counts(), "1\n2\n");

    // An unsure message is not trained.
    const Run unsure =
        RunClient({"--auto-train", "filter"}, "", WriteMail("unsure.eml", kUnknownWords));
    EXPECT_EQ(unsure.exitCode, 2) << unsure.errors;
    EXPECT_EQ(counts(), "1\n2\n");
    StopServer(*server);
}

TEST_F(FilterTest, ScoresAFiftyMegabyteMessageAndOneWithANulByte) {
    auto server = StartTrainedServer();
    std::string large = kSpamMail;
    for (int i = 0; large.size() < 50 * 1024 * 1024; i++)
        large += "Line " + std::to_string(i) + ": cheap pills, free money now, click here!\r\n";
    const std::string nul =
        "From: x@example.org\r\nSubject: pills\r\n\r\nCheap pills\0 free money\r\n"s;
    for (const std::string& text : {large, nul}) {
        const std::string input = WriteMail("input.eml", text);
        std::string output, errors;
        const int exitCode = RunToEnd({"/bin/sh", "-c", "exec \"$0\" --timeout 300 filter < \"$1\"",
                                       CHAFFWICK_SCRIPT_PATH, input},
                                      m_Home.Root(), 300, &output, &errors);
        // Scored, whatever the verdict on words that two messages taught.
        EXPECT_TRUE(exitCode >= 0 && exitCode <= 2) << exitCode << errors;
        const size_t status = output.find("X-Spam-Status: ");
        ASSERT_NE(status, std::string::npos) << errors;
        EXPECT_EQ(output.find("X-Spam-Status: Unscored"), std::string::npos) << errors;
        const size_t fieldsEnd = output.find("\r\n\r\n", status) + 2;
        EXPECT_EQ(output, WithFields(text, output.substr(status, fieldsEnd - status)));
    }
    // The spooled message is gone.
    EXPECT_TRUE(std::filesystem::is_empty(m_Home.Path("cache/chaffwick/spool")));
    StopServer(*server);
}

} // namespace
