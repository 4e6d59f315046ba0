// chaffwick-script train and score against a running server, as a user runs
// them from a mail client's key, on a Maildir and on an mbox: the lines, the
// summary, the exit statuses, and the counts that training moves.
#include "CommandLineSupport.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

namespace {

// The genuine and spam counts of every word of a database file.
std::map<std::string, std::pair<int, int>> WordCounts(const std::string& database) {
    std::map<std::string, std::pair<int, int>> counts;
    std::istringstream lines(testing_support::ReadWholeFile(database));
    std::string line;
    for (int skipped = 0; skipped < 2 && std::getline(lines, line); skipped++) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word;
        int age = 0, genuine = 0, spam = 0;
        if (std::getline(fields, word, '\t') && fields >> age >> genuine >> spam)
            counts[word] = {genuine, spam};
    }
    return counts;
}

// A message of the synthetic kind, numbered, spammy or not.
std::string Message(int number, bool spam) {
    const std::string n = std::to_string(number);
    return spam ? "From: Deals " + n + " <deals@offers.example>\nSubject: Cheap pills " + n +
                      "\n\nBuy cheap pills now! Free money, click here.\n"
                : "From: Anna <anna@example.org>\nSubject: Lunch " + n +
                      "\n\nShall we meet for lunch on Thursday? The meeting moved.\n";
}

class TrainScoreTest : public CommandLineEndToEndTest {
protected:
    void SetUp() override {
        m_Server = StartServer();
        ASSERT_TRUE(WaitUntilServing());
        ASSERT_EQ(RunClient({"set", "DatabaseFile", "words.db"}).exitCode, 0);
        ASSERT_EQ(RunClient({"create", "DatabaseFile"}).exitCode, 0);
    }

    void TearDown() override {
        ASSERT_TRUE(Send("_QRQ"));
        EXPECT_TRUE(m_Server->WaitForExit(15));
    }

    int Count(const char* property) {
        const Run run = RunClient({"--result", "count", property});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return std::stoi(run.output);
    }

    std::map<std::string, std::pair<int, int>> SavedWordCounts() {
        EXPECT_EQ(RunClient({"Flush"}).exitCode, 0);
        return WordCounts(m_Home.Path("words.db"));
    }

    std::unique_ptr<RunningProgram> m_Server;
};

// The mutt case: a message piped in, trained, trained again, then the other
// way, which moves its counts instead of adding them. A NUL byte does not
// stand in its way.
TEST_F(TrainScoreTest, AMessageFromTheInputIsRememberedAndMovedWhenTrainedTheOtherWay) {
    const std::string mail =
        WriteMail("piped.eml", std::string(kSpamMail) + std::string("NUL\0byte\r\n", 10));
    const struct {
        const char* kind;
        const char* line;
        const char* summary;
        int spam, genuine;
    } steps[] = {
        {"spam", "trained\t-\n", "trained 1, skipped as already classified 0, failed 0\n", 1, 0},
        {"spam", "skipped\t-\talready trained as spam\n",
         "trained 0, skipped as already classified 1, failed 0\n(to train the skipped ones again: "
         "chaffwick-script set IgnorePreviousClassification true, and false afterwards)\n",
         1, 0},
        {"genuine", "trained\t-\tmoved from spam\n",
         "trained 1, skipped as already classified 0, failed 0\n", 0, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        const Run run = RunClient({"train", step.kind}, "", mail);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, step.line);
        EXPECT_EQ(run.errors, step.summary);
        EXPECT_EQ(Count("Spam"), step.spam);
        EXPECT_EQ(Count("Genuine"), step.genuine);
    }
    const auto words = SavedWordCounts();
    for (const char* word : {"cheap", "pills", "unbelievable"}) {
        ASSERT_TRUE(words.count(word)) << word;
        EXPECT_EQ(words.at(word), std::make_pair(1, 0)) << word;
    }
    // The spool file is gone; the memory has one line per training.
    EXPECT_TRUE(std::filesystem::is_empty(m_Home.Path("cache/chaffwick/spool")));
    const std::string memory =
        testing_support::ReadWholeFile(m_Home.StateDir() + "/chaffwick/trained-messages");
    EXPECT_EQ(std::count(memory.begin(), memory.end(), '\n'), 2);

    // With IgnorePreviousClassification the server counts it again, either
    // way, and moves nothing.
    ASSERT_EQ(RunClient({"set", "IgnorePreviousClassification", "true"}).exitCode, 0);
    const Run again = RunClient({"train", "genuine"}, "", mail);
    EXPECT_EQ(again.output, "trained\t-\n");
    const Run spamAgain = RunClient({"train", "spam"}, "", mail);
    EXPECT_EQ(spamAgain.output, "trained\t-\n");
    EXPECT_EQ(Count("Genuine"), 2);
    EXPECT_EQ(Count("Spam"), 1);
}

TEST_F(TrainScoreTest, AMaildirIsTrainedInOneCallAndSkippedTheSecondTime) {
    for (const char* folder : {"cur", "new", "tmp"})
        std::filesystem::create_directories(m_Home.Path(std::string("Maildir/.Junk/") + folder));
    std::vector<std::string> files;
    for (int i = 0; i < 5; i++) {
        const std::string name = std::string(i < 3 ? "Maildir/.Junk/cur/" : "Maildir/.Junk/new/") +
                                 "170000000" + std::to_string(i) + ".host:2,S";
        WriteMail(name, Message(i, true));
        files.push_back(name);
    }
    WriteMail("Maildir/.Junk/tmp/unfinished", Message(9, true));

    std::string trained, skipped;
    for (const std::string& file : files) {
        trained += "trained\t" + file + "\n";
        skipped += "skipped\t" + file + "\talready classified as spam\n";
    }
    const Run first = RunClient({"train", "spam", "Maildir/.Junk"});
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.output, trained);
    EXPECT_EQ(first.errors, "trained 5, skipped as already classified 0, failed 0\n");
    EXPECT_EQ(Count("Spam"), 5);

    const Run second = RunClient({"train", "spam", "Maildir/.Junk", "gone.eml"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.output, skipped + "failed\tgone.eml\tUnable to open file \"" +
                                 m_Home.Path("gone.eml") +
                                 "\" for reading (No such file or directory)\n");
    EXPECT_EQ(second.errors,
              "trained 0, skipped as already classified 5, failed 1\n(to train the skipped ones "
              "again: chaffwick-script set IgnorePreviousClassification true, and false "
              "afterwards)\n");
    EXPECT_EQ(Count("Spam"), 5);

    // The other way moves them, by the files' own attribute.
    const Run moved = RunClient({"train", "genuine", "Maildir/.Junk/cur"});
    EXPECT_EQ(moved.exitCode, 0) << moved.errors;
    EXPECT_EQ(Count("Spam"), 2);
    EXPECT_EQ(Count("Genuine"), 3);
}

// Ten messages in an mbox, with a quoted From line and a From line inside a
// paragraph, give ten verdicts at the offsets of their From_ lines; trained
// from the mbox, they are remembered as piped messages are.
TEST_F(TrainScoreTest, AnMboxOfTenMessagesGivesTenVerdicts) {
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(RunClient({"train", "spam", WriteMail("s" + std::to_string(i), Message(i, true))})
                      .exitCode,
                  0);
        ASSERT_EQ(
            RunClient({"train", "genuine", WriteMail("g" + std::to_string(i), Message(i, false))})
                .exitCode,
            0);
    }
    std::string mbox;
    std::vector<size_t> offsets;
    for (int i = 0; i < 10; i++) {
        offsets.push_back(mbox.size());
        mbox += "From sender@example.org Mon Dec 21 10:00:0" + std::to_string(i) + " 2026\n" +
                Message(10 + i, i % 2 == 0) + ">From the quoted line\nFrom within a paragraph\n\n";
    }
    WriteMail("box", mbox);

    const Run scored = RunClient({"--mbox", "score", "box"});
    EXPECT_EQ(scored.exitCode, 0) << scored.errors;
    EXPECT_EQ(scored.errors, "scored 10, failed 0\n");
    std::istringstream lines(scored.output);
    std::string line;
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(std::getline(lines, line)) << scored.output;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_EQ(line.substr(tab + 1), "box:" + std::to_string(offsets[i]));
        ASSERT_TRUE(IsNumber(line.substr(0, tab))) << line;
        const double ratio = std::stod(line.substr(0, tab));
        EXPECT_TRUE(i % 2 == 0 ? ratio > 0.9 : ratio < 0.1) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;

    const Run trained = RunClient({"--mbox", "train", "spam", "box"});
    EXPECT_EQ(trained.exitCode, 0) << trained.errors;
    EXPECT_EQ(trained.errors, "trained 10, skipped as already classified 0, failed 0\n");
    EXPECT_EQ(Count("Spam"), 13);
    const Run again = RunClient({"--mbox", "train", "spam"}, "", m_Home.Path("box"));
    EXPECT_EQ(again.errors.rfind("trained 0, skipped as already classified 10, failed 0\n", 0), 0u)
        << again.errors;
    EXPECT_EQ(again.output.rfind("skipped\t-:0\talready trained as spam\n", 0), 0u) << again.output;

    // Not an mbox: refused with a line of its own.
    const Run refused = RunClient({"--mbox", "score", "s0"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output,
              "failed\ts0\tnot an mbox file: it does not begin with a \"From \" line\n");
}

} // namespace

// Without a server, and told not to start one, nothing is trained, and the
// run says so.
TEST_F(CommandLineEndToEndTest, TrainAndScoreWithoutAServerEndWithStatusThree) {
    const std::string mail = WriteMail("m.eml", kSpamMail);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--no-start-server", "train", "spam", mail},
          {"--no-start-server", "score"},
          {"--no-start-server", "train", "genuine"}}) {
        const Run run = RunClient(words, "", mail);
        EXPECT_EQ(run.exitCode, 3) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find("no application"), std::string::npos) << run.errors;
    }
}
