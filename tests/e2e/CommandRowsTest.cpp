// Every row of the scripting table, typed by a user: on the server's own
// command line (a fresh copy for each command, which keeps its state in its
// files) and through the scripting client against a running server. Both
// print the same lines.
#include "CommandLineSupport.h"

#include <Errors.h>

namespace {

// One command and the check for its output. The rows run in sequence, so a step may rely on what
// earlier steps left behind.
struct Step {
    std::vector<std::string> words;
    std::string expected; // the whole output, or an evaluation's command text
    // An evaluation's score and words are not spelled out in the row, so expected then holds just
    // the command text and IsEvaluationLine judges the rest.
    bool isEvaluation = false;
    // Read by the client test alone, where it selects exit code 1; the server's own command line
    // must exit with 0 on failing rows too.
    bool fails = false;
};

// The failure line is compared as exact text, so the names, their order and the commas must match
// what the program prints.
std::string TokenizeModeList() {
    return "Whole, PlainText, PlainTextAndHeader, AnyText, AnyTextAndHeader, AllParts, "
           "AllPartsAndHeader, JustHeader";
}

// Commands in an order that gives each a state to show, from a fresh home;
// relative names are typed in the home.
std::vector<Step> AllRows(const std::string& home, const std::string& configDir) {
    // The path in force before any set command and again after ResetToDefaults. In a fresh home no
    // file is there, which is why the first count must fail with B_ENTRY_NOT_FOUND.
    const std::string defaultDatabase = configDir + "/Chaffwick/Chaffwick Database";
    // The rows type bare names such as words.db, while the replies must show the full path: with
    // home /h the reply quotes /h/words.db.
    const std::string database = home + "/words.db";
    const std::string spamFile = home + "/spam1.eml";
    const std::string genuineFile = home + "/genuine1.eml";
    const std::string spamText = kSpamMail;
    const std::string genuineText = kGenuineMail;
    // The order matters: set DatabaseFile comes before create, create before counting and
    // training, and delete after the last row that needs the words. Several rows also pin how
    // input is read and echoed: 0x10 is hexadecimal and gives 16, 010 is octal and gives 8, YES
    // becomes true, and COUNT spam is answered as Count Spam. A tokenize mode is echoed as typed,
    // "anytext", but a later get shows the table's spelling, "AnyText". The last two rows show
    // that ResetToDefaults undoes both the database path and the Robinson scoring mode.
    return {
        {{"get", "DatabaseFile"}, ResultLine("Get DatabaseFile", Quoted(defaultDatabase))},
        {{"count", "DatabaseFile"},
         FailureLine("Count DatabaseFile", B_ENTRY_NOT_FOUND,
                     "Can't open database file " + Quoted(defaultDatabase) + " for reading"),
         false,
         true},
        {{"set", "DatabaseFile", "words.db"},
         PlainSuccessLine("Set DatabaseFile " + Quoted(database))},
        {{"set", "DatabaseFile", "123"},
         FailureLine("Set DatabaseFile 123", B_BAD_TYPE,
                     "You need to specify a string for the SET DatabaseFile command"),
         false,
         true},
        {{"create", "DatabaseFile"}, PlainSuccessLine("Create DatabaseFile")},
        {{"count", "DatabaseFile"}, ResultLine("Count DatabaseFile", "0")},
        {{"set", "Spam", "spam1.eml"}, PlainSuccessLine("Set Spam " + Quoted(spamFile))},
        {{"COUNT", "spam"}, ResultLine("Count Spam", "1")},
        {{"set", "SpamString", spamText}, PlainSuccessLine("Set SpamString " + Quoted(spamText))},
        {{"set", "Genuine", "genuine1.eml"},
         PlainSuccessLine("Set Genuine " + Quoted(genuineFile))},
        {{"count", "Genuine"}, ResultLine("Count Genuine", "1")},
        {{"set", "GenuineString", genuineText},
         PlainSuccessLine("Set GenuineString " + Quoted(genuineText))},
        {{"set", "IgnorePreviousClassification", "YES"},
         PlainSuccessLine("Set IgnorePreviousClassification true")},
        {{"get", "IgnorePreviousClassification"},
         ResultLine("Get IgnorePreviousClassification", "true")},
        {{"set", "ServerMode", "true"}, PlainSuccessLine("Set ServerMode true")},
        {{"get", "ServerMode"}, ResultLine("Get ServerMode", "true")},
        {{"Flush"}, PlainSuccessLine("Execute Flush")},
        {{"set", "PurgeAge", "0x10"}, PlainSuccessLine("Set PurgeAge 16")},
        {{"get", "PurgeAge"}, ResultLine("Get PurgeAge", "16")},
        {{"set", "PurgePopularity", "010"}, PlainSuccessLine("Set PurgePopularity 8")},
        {{"get", "PurgePopularity"}, ResultLine("Get PurgePopularity", "8")},
        {{"purge"}, PlainSuccessLine("Execute Purge")},
        // The spam file's words came again with the spam text, the second message.
        {{"get", "Oldest"}, ResultLine("Get Oldest", "1")},
        {{"set", "Evaluate", "spam1.eml"}, "Set Evaluate " + Quoted(spamFile), true},
        {{"set", "EvaluateString", genuineText}, "Set EvaluateString " + Quoted(genuineText), true},
        {{"set", "TokenizeMode", "anytext"}, PlainSuccessLine("Set TokenizeMode \"anytext\"")},
        {{"get", "TokenizeMode"}, ResultLine("Get TokenizeMode", "\"AnyText\"")},
        {{"set", "TokenizeMode", "Bogus"},
         FailureLine("Set TokenizeMode \"Bogus\"", B_BAD_TYPE,
                     "You used the unrecognized \"Bogus\" as a tokenize mode for the SET "
                     "TokenizeMode command.  Should be one of: " +
                         TokenizeModeList()),
         false,
         true},
        {{"set", "ScoringMode", "Robinson"}, PlainSuccessLine("Set ScoringMode \"Robinson\"")},
        {{"get", "ScoringMode"}, ResultLine("Get ScoringMode", "\"Robinson\"")},
        {{"InstallThings"}, PlainSuccessLine("Execute InstallThings")},
        {{"delete", "DatabaseFile"}, PlainSuccessLine("Delete DatabaseFile")},
        {{"ResetToDefaults"}, PlainSuccessLine("Execute ResetToDefaults")},
        {{"get", "DatabaseFile"}, ResultLine("Get DatabaseFile", Quoted(defaultDatabase))},
        {{"get", "ScoringMode"}, ResultLine("Get ScoringMode", "\"ChiSquared\"")},
    };
}

// Brackets keep the word boundaries visible when a word is a whole mail with spaces and line
// breaks; {"get", "PurgeAge"} gives "[get] [PurgeAge] ".
std::string Described(const Step& step) {
    std::string text;
    for (const std::string& word : step.words)
        text += "[" + word + "] ";
    return text;
}

// Uses EXPECT checks, so a wrong row is reported and the loop still goes on to the later ones. The
// caller's SCOPED_TRACE tells which row it was.
void ExpectOutput(const Step& step, const std::string& output) {
    if (step.isEvaluation)
        EXPECT_TRUE(IsEvaluationLine(output, step.expected)) << output;
    else
        EXPECT_EQ(output, step.expected);
}

class CommandRowsTest : public CommandLineEndToEndTest {
protected:
    // Both mails must exist before the first row runs, under the names that AllRows types and
    // expects back as full paths.
    void SetUp() override {
        WriteMail("spam1.eml", kSpamMail);
        WriteMail("genuine1.eml", kGenuineMail);
    }
};

} // namespace

TEST_F(CommandRowsTest, EveryRowFromTheCommandLineOfAFreshCopy) {
    // Each pass starts a new process, so a setting or trained word reaches the next row only if
    // the copy before it saved it before exiting.
    for (const Step& step : AllRows(m_Home.Root(), m_Home.ConfigDir())) {
        SCOPED_TRACE(Described(step));
        const Run run = RunServerCommand(step.words);
        // A failure is reported in the printed line, not in the exit code, so failing rows expect
        // 0 as well.
        EXPECT_EQ(run.exitCode, 0);
        ExpectOutput(step, run.output);
        // The shutdown line belongs on the error stream; on standard output it would break the
        // exact comparison above.
        EXPECT_NE(run.errors.find(kShutdownLine), std::string::npos) << run.errors;
    }
}

TEST_F(CommandRowsTest, EveryRowThroughTheScriptingClientToARunningServer) {
    auto server = StartServer();
    // Without this wait the first client could run before the server can answer.
    ASSERT_TRUE(WaitUntilServing());
    for (const Step& step : AllRows(m_Home.Root(), m_Home.ConfigDir())) {
        SCOPED_TRACE(Described(step));
        const Run run = RunClient(step.words);
        // Unlike the server's command line, the client turns a failed command into exit code 1.
        EXPECT_EQ(run.exitCode, step.fails ? 1 : 0) << run.errors;
        ExpectOutput(step, run.output);
    }
    // Ends the server by message, so the test also proves that it still quits in an orderly way
    // after all the rows.
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}

// Trains one spam and one genuine message, scores the spam with the server's command line, then
// has a running server score it from the same saved database.
TEST_F(CommandRowsTest, BothProgramsPrintTheSameEvaluationLine) {
    // These steps are ASSERTs because a comparison of scores means nothing if the training before
    // it failed.
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    ASSERT_EQ(RunServerCommand({"set", "Spam", "spam1.eml"}).exitCode, 0);
    ASSERT_EQ(RunServerCommand({"set", "Genuine", "genuine1.eml"}).exitCode, 0);
    const Run commandLine = RunServerCommand({"set", "Evaluate", "spam1.eml"});
    // Guards the comparison below: two identical failure lines would also be equal, but they would
    // have no top words.
    ASSERT_NE(commandLine.output.find("\twith top words:\t"), std::string::npos)
        << commandLine.output;

    // Started only after the last command-line run, so the two programs use the database one after
    // the other.
    auto server = StartServer();
    ASSERT_TRUE(WaitUntilServing());
    const Run client = RunClient({"set", "Evaluate", "spam1.eml"});
    EXPECT_EQ(client.exitCode, 0);
    EXPECT_EQ(client.output, commandLine.output);
    ASSERT_TRUE(Send("_QRQ"));
    EXPECT_TRUE(server->WaitForExit(15));
}
