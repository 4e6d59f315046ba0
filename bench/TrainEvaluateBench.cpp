// Training and evaluation throughput of Chaffwick side by side with
// bogofilter, on the same labelled message files. Chaffwick is timed as the
// calls in one process; bogofilter as its whole bulk-mode command, start-up
// included.
//
//   bench_train_evaluate [TRAINING_MESSAGES [EVALUATION_MESSAGES]]
#include "CWKApp.h"
#include "ErrorText.h"
#include "FileEvaluation.h"
#include "MailCorpus.h"
#include "PrivateHome.h"
#include "SpamEvaluation.h"
#include "Training.h"

#include <File.h>
#include <Message.h>
#include <Node.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr size_t kDefaultTrainingMessages = 3000;
constexpr size_t kDefaultEvaluationMessages = 1000;
// Enough for a long run, and few enough that bogofilter's file list stays
// within the limits of one command line.
constexpr size_t kMaximumMessages = 20000;
// Seeds far apart, so that no message of one set is also in the other.
constexpr uint64_t kTrainingSeed = 1000000;
constexpr uint64_t kEvaluationSeed = 9000000;

struct LabelledMail {
    std::string path;
    std::string text;
    bool spam;
};

using MailSet = std::vector<LabelledMail>;

// One row of the table. A failed row has its error text instead of figures.
struct Figure {
    Figure(std::string taskName, std::string toolName, size_t messageCount)
        : task(std::move(taskName)), tool(std::move(toolName)), messages(messageCount) {}

    std::string task;
    std::string tool;
    size_t messages;
    double seconds = 0;
    // The share of messages whose score lies on their label's side of 0.5.
    std::optional<double> agreement;
    std::string error;
};

[[noreturn]] void Fail(const std::string& text) {
    fprintf(stderr, "bench_train_evaluate: %s\n", text.c_str());
    exit(1);
}

// A private temporary home for the whole run, so that neither tool meets
// the user's settings, databases or running server. Removed at exit, also
// when the run fails.
class Workspace {
public:
    Workspace() {
        m_Directory = bench_support::MakePrivateHome();
        if (m_Directory.empty())
            Fail("cannot make a temporary directory: " + std::string(strerror(errno)));
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // A new directory inside the workspace.
    std::string MakeDirectory(const std::string& name) const {
        const std::string path = Path(name);
        if (mkdir(path.c_str(), 0700) != 0)
            Fail("cannot make " + path + ": " + strerror(errno));
        return path;
    }
    std::string Path(const std::string& name) const { return m_Directory + "/" + name; }

private:
    std::string m_Directory;
};

// count messages, alternately genuine and spam, each written to a file.
MailSet WriteMailSet(const std::string& directory, uint64_t seed, size_t count) {
    MailSet mails;
    mails.reserve(count);
    for (size_t i = 0; i < count; i++) {
        const bool spam = i % 2 == 1;
        char name[64];
        snprintf(name, sizeof name, "/%05zu-%s.eml", i, spam ? "spam" : "genuine");
        LabelledMail mail{directory + name, mail_corpus::GenerateLabelledMail(seed + i, spam),
                          spam};
        std::ofstream file(mail.path, std::ios::binary);
        file.write(mail.text.data(), std::streamsize(mail.text.size()));
        if (!file.flush())
            Fail("cannot write " + mail.path);
        mails.push_back(std::move(mail));
    }
    return mails;
}

size_t SpamCount(const MailSet& mails) {
    size_t count = 0;
    for (const LabelledMail& mail : mails)
        count += mail.spam;
    return count;
}

size_t TotalBytes(const MailSet& mails) {
    size_t bytes = 0;
    for (const LabelledMail& mail : mails)
        bytes += mail.text.size();
    return bytes;
}

bool OnLabelSide(double score, bool spam) {
    return spam ? score > 0.5 : score < 0.5;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- Chaffwick ---------------------------------------------------------

// The application with a user's default settings, in the workspace's home.
class Chaffwick {
public:
    Chaffwick() : m_App(std::make_unique<CWKApp>()) {
        if (m_App->InitCheck() != B_OK)
            Fail("the application object did not start");
        m_App->DefaultSettings();
    }
    // The run leaves nothing to keep: no settings or database are saved.
    ~Chaffwick() {
        m_App->m_SettingsHaveChanged = false;
        m_App->m_DatabaseHasChanged = false;
    }

    // Starts over with an empty database in mode, and files that carry no
    // classification or ratio from an earlier round.
    void Reset(TokenizeModes mode, const MailSet& training, const MailSet& evaluation) {
        m_App->MakeDatabaseEmpty();
        m_App->m_TokenizeMode = mode;
        for (const MailSet* mails : {&training, &evaluation}) {
            for (const LabelledMail& mail : *mails) {
                BNode node(mail.path.c_str());
                node.RemoveAttr(g_AttributeNameClassification);
                node.RemoveAttr(g_AttributeNameSpamRatio);
            }
        }
    }

    // Training as the Spam and Genuine commands do it: each file is counted,
    // then evaluated to store its ratio.
    Figure TrainFiles(const MailSet& mails) {
        return Train(mails, "AddFileToDatabase", [this](const LabelledMail& mail) {
            return m_App->AddFileToDatabase(mail.spam, mail.path.c_str(), m_ErrorMessage);
        });
    }

    // The counting alone, on each file opened as AddFileToDatabase opens it.
    Figure TrainStreams(const MailSet& mails) {
        return Train(mails, "AddPositionIOToDatabase", [this](const LabelledMail& mail) {
            BFile file(mail.path.c_str(), B_READ_ONLY);
            const status_t status = file.InitCheck();
            if (status != B_OK) {
                snprintf(m_ErrorMessage, sizeof m_ErrorMessage, "cannot open %s",
                         mail.path.c_str());
                return status;
            }
            return m_App->AddPositionIOToDatabase(mail.spam, &file, mail.path.c_str(),
                                                  m_ErrorMessage);
        });
    }

    Figure EvaluateFiles(const MailSet& mails) {
        return Evaluate(mails, "EvaluateFile", [this](const LabelledMail& mail, BMessage* reply) {
            return m_App->EvaluateFile(mail.path.c_str(), reply, m_ErrorMessage);
        });
    }

    Figure EvaluateStrings(const MailSet& mails) {
        return Evaluate(mails, "EvaluateString", [this](const LabelledMail& mail, BMessage* reply) {
            return m_App->EvaluateString(mail.text.data(), int32(mail.text.size()), reply,
                                         m_ErrorMessage);
        });
    }

    size_t WordCount() const { return m_App->m_WordMap.size(); }

private:
    std::string Name(const char* call) const {
        return std::string("Chaffwick ") + call + " " + g_TokenizeModeNames[m_App->m_TokenizeMode];
    }

    Figure Failed(Figure figure) const {
        figure.error = m_ErrorMessage;
        return figure;
    }

    template <typename Call> Figure Train(const MailSet& mails, const char* callName, Call call) {
        Figure figure{"training", Name(callName), mails.size()};
        const auto start = std::chrono::steady_clock::now();
        for (const LabelledMail& mail : mails) {
            if (call(mail) != B_OK)
                return Failed(figure);
        }
        figure.seconds = Seconds(start);
        return figure;
    }

    template <typename Call>
    Figure Evaluate(const MailSet& mails, const char* callName, Call call) {
        Figure figure{"evaluation", Name(callName), mails.size()};
        size_t agreeing = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const LabelledMail& mail : mails) {
            BMessage reply;
            float result;
            if (call(mail, &reply) != B_OK)
                return Failed(figure);
            if (reply.FindFloat(g_ResultName, &result) != B_OK) {
                snprintf(m_ErrorMessage, sizeof m_ErrorMessage, "no \"%s\" in the reply for %s",
                         g_ResultName, mail.path.c_str());
                return Failed(figure);
            }
            agreeing += OnLabelSide(result, mail.spam);
        }
        figure.seconds = Seconds(start);
        figure.agreement = double(agreeing) / double(mails.size());
        return figure;
    }

    std::unique_ptr<CWKApp> m_App;
    char m_ErrorMessage[g_ErrorTextSize] = {};
};

void MeasureChaffwick(TokenizeModes mode, const MailSet& training, const MailSet& evaluation,
                      Chaffwick& chaffwick, std::vector<Figure>& figures) {
    for (const bool evaluating : {false, true}) {
        chaffwick.Reset(mode, training, evaluation);
        figures.push_back(evaluating ? chaffwick.TrainFiles(training)
                                     : chaffwick.TrainStreams(training));
        if (!figures.back().error.empty())
            return;
    }
    printf("Chaffwick, mode %s: %zu words in the database\n", g_TokenizeModeNames[mode],
           chaffwick.WordCount());
    figures.push_back(chaffwick.EvaluateFiles(evaluation));
    figures.push_back(chaffwick.EvaluateStrings(evaluation));
}

// --- bogofilter ---------------------------------------------------------

// How one command ended: its exit code, or an error text when it could not
// be started or did not exit normally.
struct CommandResult {
    int exitCode = -1;
    double seconds = 0;
    std::string error;
};

// Runs the program found on PATH with its standard output going to
// outputPath, and waits for it.
CommandResult RunCommand(const std::vector<std::string>& arguments, const std::string& outputPath) {
    CommandResult result;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    const int spawnError = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        result.error = "cannot start " + arguments[0] + ": " + strerror(spawnError);
        return result;
    }
    int waitStatus;
    while (waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR) {
            result.error = "cannot wait for " + arguments[0] + ": " + strerror(errno);
            return result;
        }
    }
    result.seconds = Seconds(start);
    if (WIFEXITED(waitStatus))
        result.exitCode = WEXITSTATUS(waitStatus);
    else
        result.error = arguments[0] + " ended by signal " + std::to_string(WTERMSIG(waitStatus));
    return result;
}

// bogofilter with its own word list directory, reading no configuration
// files, so that every run starts from the same place.
class Bogofilter {
public:
    explicit Bogofilter(const Workspace& workspace)
        : m_Directory(workspace.MakeDirectory("bogofilter")),
          m_OutputPath(workspace.Path("bogofilter.out")) {}

    // The version line, or nothing when the program cannot be run.
    std::optional<std::string> Version() const {
        const CommandResult result = RunCommand({kProgram, "-V"}, m_OutputPath);
        if (!result.error.empty() || result.exitCode != 0)
            return std::nullopt;
        std::ifstream output(m_OutputPath);
        std::string line;
        std::getline(output, line);
        return line;
    }

    // Two bulk commands: one registers the spam files, one the genuine.
    Figure Train(const MailSet& mails) const {
        Figure figure{"training", "bogofilter -s -B, -n -B", mails.size()};
        for (const bool spam : {true, false}) {
            std::vector<std::string> arguments = Arguments(spam ? "-s" : "-n");
            for (const LabelledMail& mail : mails) {
                if (mail.spam == spam)
                    arguments.push_back(mail.path);
            }
            const CommandResult result = RunCommand(arguments, m_OutputPath);
            if (!Succeeded(result, {0}, figure))
                return figure;
            figure.seconds += result.seconds;
        }
        return figure;
    }

    // One bulk command; with -v it prints each file's spamicity.
    Figure Evaluate(const MailSet& mails) const {
        Figure figure{"evaluation", "bogofilter -v -B", mails.size()};
        std::vector<std::string> arguments = Arguments("-v");
        for (const LabelledMail& mail : mails)
            arguments.push_back(mail.path);
        const CommandResult result = RunCommand(arguments, m_OutputPath);
        // The exit code is that of the last file: 0 spam, 1 ham, 2 unsure.
        if (!Succeeded(result, {0, 1, 2}, figure))
            return figure;
        figure.seconds = result.seconds;
        CountAgreement(mails, figure);
        return figure;
    }

private:
    static constexpr const char* kProgram = "bogofilter";

    std::vector<std::string> Arguments(const char* option) const {
        return {kProgram, "-C", "-d", m_Directory, option, "-B"};
    }

    static bool Succeeded(const CommandResult& result, std::initializer_list<int> goodCodes,
                          Figure& figure) {
        if (!result.error.empty()) {
            figure.error = result.error;
            return false;
        }
        for (const int code : goodCodes) {
            if (result.exitCode == code)
                return true;
        }
        figure.error = "bogofilter exited with " + std::to_string(result.exitCode);
        return false;
    }

    // Lines of "PATH X-Bogosity: CLASS, tests=bogofilter, spamicity=S, ...",
    // one per file in the order given.
    void CountAgreement(const MailSet& mails, Figure& figure) const {
        std::ifstream output(m_OutputPath);
        std::string line;
        size_t agreeing = 0;
        for (const LabelledMail& mail : mails) {
            const size_t scoreAt = std::getline(output, line) ? line.find("spamicity=") : line.npos;
            if (line.compare(0, mail.path.size() + 1, mail.path + " ") != 0 ||
                scoreAt == line.npos) {
                figure.error = "unexpected bogofilter output for " + mail.path + ": " + line;
                return;
            }
            agreeing += OnLabelSide(strtod(line.c_str() + scoreAt + strlen("spamicity="), nullptr),
                                    mail.spam);
        }
        figure.agreement = double(agreeing) / double(mails.size());
    }

    std::string m_Directory;
    std::string m_OutputPath;
};

// --- Report -------------------------------------------------------------

void PrintSet(const char* name, const MailSet& mails) {
    const size_t spam = SpamCount(mails);
    printf("%s: %zu messages (%zu spam, %zu genuine), %.1f MB\n", name, mails.size(), spam,
           mails.size() - spam, double(TotalBytes(mails)) / 1e6);
}

void PrintTable(const std::vector<Figure>& figures) {
    printf("\n%-10s  %-50s  %8s  %9s  %11s  %9s\n", "task", "tool", "messages", "seconds",
           "messages/s", "agreement");
    for (const Figure& figure : figures) {
        printf("%-10s  %-50s  %8zu  ", figure.task.c_str(), figure.tool.c_str(), figure.messages);
        if (!figure.error.empty()) {
            printf("failed: %s\n", figure.error.c_str());
            continue;
        }
        printf("%9.3f  %11.0f  ", figure.seconds, double(figure.messages) / figure.seconds);
        if (figure.agreement)
            printf("%8.1f%%\n", 100.0 * *figure.agreement);
        else
            printf("%9s\n", "-");
    }
    printf("\nagreement: the share of messages scored on their label's side of 0.5.\n"
           "AddFileToDatabase is what Chaffwick's Spam and Genuine commands run: it counts a "
           "file\n(AddPositionIOToDatabase) and then evaluates it to store its ratio. "
           "bogofilter's\nregistration only counts.\n");
}

size_t CountArgument(const char* text, const char* what) {
    char* end;
    errno = 0;
    const unsigned long long count = strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || count < 2 ||
        count > kMaximumMessages)
        Fail(std::string("the number of ") + what + " messages must be a whole number from 2 to " +
             std::to_string(kMaximumMessages) + ", not \"" + text + "\"");
    return size_t(count);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3)
        Fail("usage: bench_train_evaluate [TRAINING_MESSAGES [EVALUATION_MESSAGES]]");
    const size_t trainingCount =
        argc > 1 ? CountArgument(argv[1], "training") : kDefaultTrainingMessages;
    const size_t evaluationCount =
        argc > 2 ? CountArgument(argv[2], "evaluation") : kDefaultEvaluationMessages;

    Workspace workspace;
    const MailSet training =
        WriteMailSet(workspace.MakeDirectory("training"), kTrainingSeed, trainingCount);
    const MailSet evaluation =
        WriteMailSet(workspace.MakeDirectory("evaluation"), kEvaluationSeed, evaluationCount);
    PrintSet("training set", training);
    PrintSet("evaluation set", evaluation);

    std::vector<Figure> figures;
    {
        Chaffwick chaffwick;
        for (const TokenizeModes mode : {AnyTextAndHeader, Whole})
            MeasureChaffwick(mode, training, evaluation, chaffwick, figures);
    }

    const Bogofilter bogofilter(workspace);
    if (const std::optional<std::string> version = bogofilter.Version()) {
        printf("%s\n", version->c_str());
        figures.push_back(bogofilter.Train(training));
        if (figures.back().error.empty())
            figures.push_back(bogofilter.Evaluate(evaluation));
    } else {
        printf("bogofilter is not installed (or does not run): measuring Chaffwick alone\n");
    }
    PrintTable(figures);
    return 0;
}
