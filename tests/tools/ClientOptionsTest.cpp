// The client's options and command words as its table reads them, and the
// usage text the same table gives.
#include "ClientOptions.h"
#include "ClientExit.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Everything one call of the parser gave. Keep the object whole while reading its options: the
// pointers in a copy would still lead into the words of the first object.
struct Parsed {
    // The options point into the words.
    std::vector<std::string> words;
    int result;
    client::Options options;
    std::string output;
    std::string errors;
};

// Runs the parser as main would, on the given words, and records its result and what it printed.
Parsed Parse(const std::vector<std::string>& words) {
    Parsed parsed;
    parsed.words = words;
    // The program's name takes the place of argv[0]. It has to go in before the pointers are taken
    // below, since an insertion moves the strings.
    parsed.words.insert(parsed.words.begin(), "chaffwick-script");
    std::vector<char*> argv;
    for (std::string& word : parsed.words)
        argv.push_back(word.data());
    // Both streams are captured around the one call, so nothing else can end up in output or
    // errors.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.result = client::ParseArguments(int(argv.size()), argv.data(), &parsed.options);
    parsed.output = testing::internal::GetCapturedStdout();
    parsed.errors = testing::internal::GetCapturedStderr();
    // Returning by name moves the vector at most, which hands over its storage; the strings stay
    // where they are and the pointers in options stay valid.
    return parsed;
}

TEST(ClientOptionsTest, ReadsTheOptionsThenTheCommand) {
    const Parsed plain = Parse({"Flush"});
    ASSERT_EQ(plain.result, client::kSucceeded) << plain.errors;
    EXPECT_STREQ(plain.options.signature, g_CWKAppSignature);
    // Without --timeout a plain command waits without limit.
    EXPECT_EQ(plain.options.timeout, B_INFINITE_TIMEOUT);
    // A single word that is no command becomes the property of an execute command, with its case
    // kept.
    EXPECT_EQ(plain.options.command, uint32(B_EXECUTE_PROPERTY));
    EXPECT_STREQ(plain.options.property, "Flush");
    EXPECT_EQ(plain.options.value, nullptr);
    EXPECT_FALSE(plain.options.resultOnly);

    const Parsed all = Parse({"--signature", "application/x-other", "--timeout", "0.5", "--result",
                              "--file", "m.eml", "set", "EvaluateString"});
    ASSERT_EQ(all.result, client::kSucceeded) << all.errors;
    EXPECT_STREQ(all.options.signature, "application/x-other");
    // Seconds are turned into microseconds: 0.5 gives 500000.
    EXPECT_EQ(all.options.timeout, 500000);
    EXPECT_TRUE(all.options.resultOnly);
    // The source tells where the value comes from; valueFile holds the path given to --file.
    EXPECT_EQ(all.options.source, client::ValueSource::File);
    EXPECT_STREQ(all.options.valueFile, "m.eml");
    EXPECT_EQ(all.options.command, uint32(B_SET_PROPERTY));
    EXPECT_STREQ(all.options.property, "EvaluateString");

    // After the word nothing is an option; before it, a single dash is an
    // option only for a short name of the table.
    const Parsed value = Parse({"--stdin", "get", "Spam", "--help"});
    // Had --help counted as an option here, the result would be kInformationShown. It is the value
    // of get instead, which clashes with --stdin.
    EXPECT_EQ(value.result, client::kUsageError);
    EXPECT_NE(value.errors.find("cannot come from"), std::string::npos) << value.errors;
    const Parsed dashValue = Parse({"set", "Spam", "-h"});
    ASSERT_EQ(dashValue.result, client::kSucceeded) << dashValue.errors;
    // The same -h that prints the usage before the word is plain data after it.
    EXPECT_STREQ(dashValue.options.value, "-h");
    const Parsed dashWord = Parse({"-x"});
    ASSERT_EQ(dashWord.result, client::kSucceeded) << dashWord.errors;
    // -x is no short name in the table, so it is read as the command word and then as the
    // property.
    EXPECT_STREQ(dashWord.options.property, "-x");

    // The word quit is matched in capitals too; its lower-case form appears among the refusals
    // further down.
    const Parsed quit = Parse({"QUIT"});
    ASSERT_EQ(quit.result, client::kSucceeded);
    EXPECT_TRUE(quit.options.quit);
}

// train and score take every word after them (and after the class) as a
// path; only the lower-case words are the verbs.
TEST(ClientOptionsTest, ReadsTheTrainAndScoreVerbs) {
    const Parsed train = Parse({"-r", "--mbox", "train", "spam", "box", "--help", "-r"});
    ASSERT_EQ(train.result, client::kSucceeded) << train.errors;
    EXPECT_EQ(train.options.verb, client::Verb::Train);
    EXPECT_TRUE(train.options.spam);
    EXPECT_TRUE(train.options.recursive);
    EXPECT_TRUE(train.options.mbox);
    // The paths are box, --help and -r: the second -r does not act as an option, and the class is
    // not among them.
    ASSERT_EQ(train.options.paths.size(), 3u);
    EXPECT_STREQ(train.options.paths[1], "--help");

    const Parsed genuine = Parse({"train", "genuine"});
    ASSERT_EQ(genuine.result, client::kSucceeded) << genuine.errors;
    EXPECT_FALSE(genuine.options.spam);
    // Having no path at all is accepted, so code that uses the options must handle an empty list.
    EXPECT_TRUE(genuine.options.paths.empty());
    const Parsed score = Parse({"--timeout", "5", "score", "a.eml"});
    ASSERT_EQ(score.result, client::kSucceeded) << score.errors;
    EXPECT_EQ(score.options.verb, client::Verb::Score);
    // Options not given keep their defaults, also for a verb that would accept them.
    EXPECT_FALSE(score.options.recursive);
    ASSERT_EQ(score.options.paths.size(), 1u);

    const Parsed property = Parse({"Train", "spam"});
    ASSERT_EQ(property.result, client::kSucceeded) << property.errors;
    // A capital letter is enough to make this an ordinary command on a property named Train.
    EXPECT_EQ(property.options.verb, client::Verb::Command);
    EXPECT_STREQ(property.options.property, "Train");

    // The class is matched by case as well, so Spam is refused. --stdin and --result belong to
    // commands, while --recursive and --mbox belong to train and score; each group is refused on
    // the other side.
    const struct {
        std::vector<std::string> words;
        const char* errorText;
    } refused[] = {
        {{"train"}, "train needs spam or genuine"},
        {{"train", "Spam", "a.eml"}, "train needs spam or genuine"},
        {{"--stdin", "train", "spam"}, "not for train and score"},
        {{"--result", "score"}, "not for train and score"},
        {{"--mbox", "set", "Evaluate", "box"}, "--recursive and --mbox are for train and score"},
        {{"-r", "count", "Spam"}, "--recursive and --mbox are for train and score"},
    };
    for (const auto& c : refused) {
        const Parsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.result, client::kUsageError) << c.errorText;
        // Only a part of the message is looked for, since the usage text follows it.
        EXPECT_NE(parsed.errors.find(c.errorText), std::string::npos) << parsed.errors;
    }
}

TEST(ClientOptionsTest, ReadsFilterAndItsOptions) {
    const Parsed plain = Parse({"filter"});
    ASSERT_EQ(plain.result, client::kSucceeded) << plain.errors;
    EXPECT_EQ(plain.options.verb, client::Verb::Filter);
    // Unlike a command, filter has a limit of its own when --timeout is absent.
    EXPECT_EQ(plain.options.timeout, client::kFilterTimeout);
    EXPECT_STREQ(plain.options.filter.statusField, "X-Spam-Status");
    EXPECT_STREQ(plain.options.filter.ratioField, "X-Chaffwick-Ratio");
    // A negative cut-off marks one that was not given. No option can set it, because only 0 to 1
    // is accepted.
    EXPECT_LT(plain.options.filter.spamCutoff, 0) << "from the scoring mode";
    EXPECT_FALSE(plain.options.filter.exitZero);

    const Parsed all =
        Parse({"--timeout", "2", "--spam-cutoff", "0.95", "--genuine-cutoff", "0", "--status-name",
               "X-Junk", "--ratio-name", "X-Score", "--exit-zero", "filter"});
    ASSERT_EQ(all.result, client::kSucceeded) << all.errors;
    EXPECT_EQ(all.options.timeout, 2000000);
    // Exact comparison works here: the parsed text and the literal round to the same nearest
    // double.
    EXPECT_EQ(all.options.filter.spamCutoff, 0.95);
    // 0 is a valid cut-off and must not be mistaken for an absent one, which is why the mark is
    // negative.
    EXPECT_EQ(all.options.filter.genuineCutoff, 0);
    EXPECT_STREQ(all.options.filter.statusField, "X-Junk");
    EXPECT_STREQ(all.options.filter.ratioField, "X-Score");
    EXPECT_TRUE(all.options.filter.exitZero);

    // Only the lower-case word is the verb; any other is a property, as before.
    const Parsed property = Parse({"Filter"});
    ASSERT_EQ(property.result, client::kSucceeded);
    EXPECT_EQ(property.options.verb, client::Verb::Command);
    EXPECT_STREQ(property.options.property, "Filter");
}

TEST(ClientOptionsTest, RefusesIncompleteRepeatedAndUnknownOptions) {
    // Covers options without their value, given twice or unknown, and values out of range. A lone
    // -- is no end-of-options mark; the line feed in its expected text pins the name to exactly
    // two dashes. --start-server and --no-start-server set the same choice, so the second of them
    // counts as a repetition. nan needs a check of its own kind, since it compares false with both
    // bounds, and a header field name may hold neither a space nor a colon.
    const struct {
        std::vector<std::string> words;
        const char* errorText;
    } cases[] = {
        {{"--signature"}, "incomplete or repeated option --signature"},
        {{"--timeout", "-1", "Flush"}, "time-out must be a positive"},
        {{"--timeout", "1e10", "Flush"}, "time-out must be a positive"},
        {{"--stdin", "--stdin", "set", "Spam"}, "repeated option --stdin"},
        {{"--file", "a", "--file", "b", "set", "Spam"}, "repeated option --file"},
        {{"--", "Flush"}, "unknown, incomplete or repeated option --\n"},
        {{"--HELP"}, "unknown, incomplete or repeated option --HELP"},
        {{"quit", "now"}, "quit takes no value"},
        {{"--start-server", "--start-server", "Flush"}, "repeated option --start-server"},
        {{"--start-server", "--no-start-server", "Flush"}, "repeated option --no-start-server"},
        {{"filter", "now"}, "filter takes no value"},
        {{"--stdin", "filter"}, "filter takes none of --file, --stdin and --result"},
        {{"--result", "filter"}, "filter takes none of --file, --stdin and --result"},
        {{"--exit-zero", "Flush"}, "for filter only"},
        {{"--spam-cutoff", "1.5", "filter"}, "a cut-off must be a ratio from 0 to 1"},
        {{"--genuine-cutoff", "nan", "filter"}, "a cut-off must be a ratio from 0 to 1"},
        {{"--status-name", "X Spam", "filter"}, "not a header field name: X Spam"},
        {{"--ratio-name", "X-Ratio:", "filter"}, "not a header field name: X-Ratio:"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.result, client::kUsageError) << c.errorText;
        // rfind from position 0 can match only at the start, so the message must begin with the
        // program's name.
        EXPECT_EQ(parsed.errors.rfind("chaffwick-script: ", 0), 0u) << parsed.errors;
        EXPECT_NE(parsed.errors.find(c.errorText), std::string::npos) << parsed.errors;
        // The usage follows the problem.
        EXPECT_NE(parsed.errors.find(client::UsageText()), std::string::npos) << parsed.errors;
        // Problems go to the error stream alone, so a script that reads the output gets nothing.
        EXPECT_EQ(parsed.output, "");
    }
}

// A missing server is started when the options say so, else by the verb:
// a plain command never starts one.
TEST(ClientOptionsTest, StartsAServerAsTheOptionsOrTheVerbSay) {
    // Unset is kept apart from No, so that the choice can fall to the verb. For Flush both end in
    // no start, and only Yes gives one.
    const struct {
        std::vector<std::string> words;
        client::ServerStart serverStart;
        bool starts;
    } cases[] = {
        {{"Flush"}, client::ServerStart::Unset, false},
        {{"--start-server", "Flush"}, client::ServerStart::Yes, true},
        {{"--no-start-server", "Flush"}, client::ServerStart::No, false},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.words);
        ASSERT_EQ(parsed.result, client::kSucceeded) << parsed.errors;
        EXPECT_EQ(parsed.options.verb, client::Verb::Command);
        // Checks the stored choice first and then what StartsServer makes of it together with the
        // verb.
        EXPECT_EQ(parsed.options.serverStart, c.serverStart) << c.words[0];
        EXPECT_EQ(client::StartsServer(parsed.options), c.starts) << c.words[0];
    }
}

TEST(ClientOptionsTest, HelpAndVersionEndTheParsingWherever) {
    // The first element spells out its type, from which the type of the list is deduced. In the
    // last case parsing stops at -h, so the unknown --bogus after it is never refused.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--result", "-h", "--bogus"}}) {
        const Parsed help = Parse(words);
        EXPECT_EQ(help.result, client::kInformationShown);
        // Help that was asked for goes to the output; after a usage error the same text goes to
        // the error stream.
        EXPECT_EQ(help.output, client::UsageText());
        EXPECT_EQ(help.errors, "");
    }
    const Parsed version = Parse({"--version", "Flush"});
    EXPECT_EQ(version.result, client::kInformationShown);
    // The revision macro is joined to its neighbours as adjacent literals, so it must expand to a
    // string literal.
    EXPECT_EQ(version.output, "chaffwick-script " CHAFFWICK_REVISION "\n");
}

TEST(ClientOptionsTest, UsageNamesTheFormsEveryOptionAndTheExitStatuses) {
    // Both the start of the usage and the width of its lines are checked on this one copy.
    const std::string usage = client::UsageText();
    EXPECT_EQ(usage.rfind("usage: chaffwick-script [OPTION]... WORD [PROPERTY] [VALUE]\n", 0), 0u);
    // A leading line feed ties an entry to the start of a line, so a mention of the option
    // elsewhere does not satisfy the check. The spaces after a name such as --result keep a longer
    // name from matching. An option added to the table needs an entry here.
    for (const char* line :
         {"\n  --signature SIG     the application",
          "\n  --timeout SECONDS   limit",
          "\n  --result    ",
          "\n  --file PATH         send",
          "\n  --stdin     ",
          "\n  --recursive, -r     train",
          "\n  --mbox              train",
          "\n       chaffwick-script [OPTION]... train spam|genuine [PATH]...\n",
          "\n       chaffwick-script [OPTION]... score [PATH]...\n",
          "\n  --start-server      start",
          "\n  --no-start-server   never",
          "\n  --help, -h          print",
          "\n  --version           print",
          "$XDG_STATE_HOME/chaffwick/ChaffwickServer.log",
          "\n  --spam-cutoff R     filter",
          "\n  --genuine-cutoff R  filter",
          "\n  --status-name NAME  filter",
          "\n  --ratio-name NAME   filter",
          "\n  --exit-zero         filter",
          "       chaffwick-script [OPTION]... filter\n",
          "Exit status of filter: 0 spam, 1 genuine, 2 unsure, 3 not scored",
          "ChaffwickServer started without arguments lists",
          "Exit status: 0 when the command succeeded, 1 when it failed, 2 for a usage\n"
          "error, 3 when no application answered.\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    // Walks from line feed to line feed; end - start is the width without the line feed, at most
    // 80. Text after the last line feed would not be measured, but the expected ending above
    // closes with one.
    size_t start = 0;
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

} // namespace
