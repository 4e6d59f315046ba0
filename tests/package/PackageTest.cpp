// The Debian package as a user gets it: unpacked with dpkg -x into a scratch
// root of the test's own home, its programs run from there with no build
// folder in sight (their run paths and libraries are checked), its manual
// pages, desktop entry and MIME package checked with the desktop's own tools,
// and the .deb checked with lintian.
#include "ProgramRunner.h"
#include "TestEnvironment.h"
#include "UnpackedPackage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// kSpam and kGenuine are the two training messages. Apart from header words such as From and
// Subject they share hardly any vocabulary, so two messages are enough to tell the kinds apart.
const std::string kSpam = "From: Best Deals <deals@offers.example>\n"
                          "Subject: Cheap pills, act now\n"
                          "\n"
                          "Buy cheap pills now! Unbelievable offer, free money, click here.\n";
const std::string kGenuine = "From: Anna <anna@example.org>\n"
                             "Subject: Lunch on Thursday\n"
                             "\n"
                             "Shall we meet for lunch on Thursday? The meeting moved to Friday.\n";
// This one is scored and never trained. Cheap, pills, free, money, click and here all occur in
// kSpam and none of them in kGenuine, so a high score shows that the training was used.
const std::string kNewSpam = "From: Deals <deals@offers.example>\n"
                             "Subject: Free pills\n"
                             "\n"
                             "Cheap pills, free money: click here now!\n";

// The lines of text that hold word.
std::vector<std::string> LinesWith(const std::string& text, const std::string& word) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // A plain, case-sensitive substring match, not a whole-word one. Callers rely on that:
        // "PATH" finds both RPATH and RUNPATH.
        if (line.find(word) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The real path of the library that a line of ldd names ("NAME => PATH
// (ADDRESS)"), or empty.
std::string ResolvedPath(const std::string& line) {
    const size_t start = line.find("=> ");
    if (start == std::string::npos)
        return "";
    const size_t end = line.find(" (", start);
    // For "a.so => /r/a.so (0x1)" start is 5 and end is 15, so 7 characters from position 8 are
    // taken: "/r/a.so". The path is made canonical because a run path through $ORIGIN leaves ".."
    // in it, which would defeat the callers' comparison by prefix.
    return std::filesystem::weakly_canonical(line.substr(start + 3, end - start - 3)).string();
}

// The running processes whose program is the file at path.
std::vector<pid_t> ProcessesOf(const std::string& path) {
    std::vector<pid_t> processes;
    // With an error code, a /proc that can't be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only the folders of /proc with all-digit names are processes. The check also guarantees
        // that stoi below gets a number.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        // The link can't be read for other users' processes or for one that has just ended.
        // read_symlink then returns an empty path, which matches nothing. The kernel gives the
        // resolved path, so the path asked for must not run through symbolic links.
        if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) == path)
            processes.push_back(std::stoi(name));
    }
    return processes;
}

} // namespace

// Gives each test a new home and a new unpacking of the package inside it, because GoogleTest
// builds a fresh fixture object per test. Databases, servers' logs and mail folders of one test
// are therefore not seen by the next. The tests start programs through RunPackaged or RunProgram
// and judge the Run that comes back.
class PackageTest : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
        std::string errors;
    };

    // The constructor of m_Package can only record a failure. Asserting it here is fatal, so
    // GoogleTest skips the test body instead of running it on an empty tree.
    void SetUp() override { ASSERT_EQ(m_Package.Error(), ""); }

    Run RunProgram(const std::vector<std::string>& arguments, double timeoutSeconds = 60) {
        Run run;
        run.exitCode = RunToEnd(arguments, m_Home.Root(), timeoutSeconds, &run.output, &run.errors);
        return run;
    }
    // A program of the unpacked package, run with these words.
    Run RunPackaged(const std::string& program, const std::vector<std::string>& words) {
        // The program is named by its full path under the scratch root, so a copy installed on the
        // system is not picked up through PATH.
        std::vector<std::string> arguments{m_Package.Usr("bin/" + program)};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return RunProgram(arguments);
    }
    // A tool of the system by name; a failure names one that is missing.
    static std::string Tool(const std::string& name) {
        // ADD_FAILURE marks the test as failed but doesn't end it, since a fatal assertion can't
        // be used in a function that returns a value. The caller goes on with an empty path.
        const std::string path = FindOnPath(name);
        if (path.empty())
            ADD_FAILURE() << name << " is not installed (scripts/install-dependencies.sh has it)";
        return path;
    }
    std::string WriteMail(const std::string& name, const std::string& text) {
        const std::string path = m_Home.Path(name);
        WriteWholeFile(path, text);
        return path;
    }
    // True when the program of an Exec line ("KEY=PROGRAM [ARGUMENT...]",
    // the program maybe in double quotes), a full path or a name that PATH
    // finds in /usr/bin, is in the package.
    bool StartsAPackagedProgram(const std::string& line) const {
        // For Exec="/usr/bin/x" %u the position after "=" is 5, the quote moves it to 6, and the
        // text up to the closing quote is /usr/bin/x. Without quotes the program ends at the first
        // space. When there is none, the length becomes huge and substr cuts it at the end of the
        // line.
        size_t start = line.find('=') + 1;
        const bool quoted = line.compare(start, 1, "\"") == 0;
        start += quoted;
        const std::string program =
            line.substr(start, line.find(quoted ? '"' : ' ', start) - start);
        // A full path is meant for the installed system, so it is looked up below the scratch
        // root. An empty command gives the bin folder itself, which is not a regular file, and so
        // fails.
        const std::string path =
            program.starts_with("/") ? m_Package.Root() + program : m_Package.Usr("bin/" + program);
        return std::filesystem::is_regular_file(path);
    }
    // Creates the database with the packaged program's command create, then
    // trains it with a spam and a genuine message; gives the path of a new
    // spam message to score.
    std::string Train(const std::string& program, const std::vector<std::string>& create) {
        const std::vector<std::string> spam{"set", "Spam", WriteMail("spam.eml", kSpam)};
        const std::vector<std::string> genuine{"set", "Genuine",
                                               WriteMail("genuine.eml", kGenuine)};
        // The order matters: the database is created before anything is trained into it. Each
        // command is a separate run of the program, so the training has to outlast the process
        // that did it. A failed step is reported and the rest still run.
        for (const std::vector<std::string>& words : {create, spam, genuine}) {
            const Run run = RunPackaged(program, words);
            EXPECT_EQ(run.exitCode, 0) << program << " " << words.back() << ": " << run.errors;
        }
        return WriteMail("new.eml", kNewSpam);
    }

    // m_Home has to be declared before m_Package, whose initialiser asks it for the scratch path.
    // Members are built in this order and destroyed in reverse.
    testing_support::TemporaryHome m_Home;
    UnpackedPackage m_Package{CHAFFWICK_PACKAGE_FOLDER, m_Home.Path("scratch")};
};

TEST_F(PackageTest, ItsProgramsFindTheirLibrariesInThePackageAlone) {
    const std::vector<std::string> elfFiles = m_Package.ElfFiles();
    // Naming some files that must be there keeps the loops below from passing on an empty or
    // incomplete list.
    for (const char* expected :
         {"bin/ChaffwickServer", "bin/chaffwick-script", "bin/chaffwick-maildaemon",
          "lib/chaffwick/mail-filters/Quipster.so", "lib/chaffwick/mail-filters/Outbox.so"}) {
        EXPECT_NE(std::find(elfFiles.begin(), elfFiles.end(), m_Package.Usr(expected)),
                  elfFiles.end())
            << expected;
    }
    const std::string readelf = Tool("readelf");
    for (const std::string& file : elfFiles) {
        const Run run = RunProgram({readelf, "--dynamic", file});
        ASSERT_EQ(run.exitCode, 0) << file << ": " << run.errors;
        // Run paths relative to the file itself (no build folder), or none.
        for (const std::string& line : LinesWith(run.output, "PATH")) {
            // The paths stand in brackets, as in [$ORIGIN/../lib:$ORIGIN]. The text between them
            // is split at the colons and each part is checked, so one absolute folder among
            // several is still found.
            const size_t start = line.find('[') + 1;
            std::istringstream paths(line.substr(start, line.rfind(']') - start));
            for (std::string path; std::getline(paths, path, ':');)
                EXPECT_TRUE(path.starts_with("$ORIGIN")) << file << ": " << line;
        }
    }

    const std::string ldd = Tool("ldd");
    // An empty suffix matches every file name, so this takes all regular files of bin. ldd fails
    // on a file that is not a dynamic executable, so a script placed in bin would fail here.
    for (const std::string& file : m_Package.FilesIn("bin", "")) {
        const Run run = RunProgram({ldd, file});
        ASSERT_EQ(run.exitCode, 0) << file << ": " << run.errors;
        EXPECT_TRUE(LinesWith(run.output, "not found").empty()) << file << ":\n" << run.output;
        // That a library was found is not enough: a copy installed on the system would satisfy ldd
        // too. The project's own libraries must resolve to the unpacked folder.
        for (const std::string& line : LinesWith(run.output, "libchaffwick"))
            EXPECT_TRUE(ResolvedPath(line).starts_with(m_Package.Usr("lib/chaffwick/")))
                << file << ": " << line;
    }
}

TEST_F(PackageTest, ItsDocumentsAreInThePackagesOwnFolder) {
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(m_Package.Usr("share/doc")))
        folders.push_back(entry.path().filename().string());
    // Comparing the whole list means that a second folder under share/doc fails as well as a
    // missing one.
    EXPECT_EQ(folders, std::vector<std::string>{"chaffwick"});
    for (const char* document : {"copyright", "changelog.gz", "README.md", "LICENSE"})
        EXPECT_TRUE(
            std::filesystem::is_regular_file(m_Package.Usr("share/doc/chaffwick/") + document))
            << document;
}

TEST_F(PackageTest, ChaffwickServerTrainsAndEvaluatesAMessage) {
    const std::string message = Train("ChaffwickServer", {"create", "DatabaseFile"});
    const Run run = RunPackaged("ChaffwickServer", {"set", "Evaluate", message});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string start = "Result of command to Set Evaluate \"" + message + "\" is:\t";
    // Fatal, because the next line cuts the output at the length of this prefix and hands the rest
    // to stod, which throws when no number is there. stod reads the leading number and ignores
    // what follows it.
    ASSERT_TRUE(run.output.starts_with(start)) << run.output;
    EXPECT_GT(std::stod(run.output.substr(start.size())), 0.9) << run.output;
}

TEST_F(PackageTest, ChaffwickScriptFilterScoresAMessageWithTheServerBesideIt) {
    // The client starts the ChaffwickServer beside it.
    const std::string message =
        Train("chaffwick-script", {"--start-server", "create", "DatabaseFile"});
    // filter reads the message from standard input, so a shell does the redirection. The words
    // after the script become $0, the program, and $1, the message, and need no further quoting.
    // With exec the program replaces the shell, and the exit code is its own.
    const Run run = RunProgram({"/bin/sh", "-c", "exec \"$0\" filter < \"$1\"",
                                m_Package.Usr("bin/chaffwick-script"), message});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The leading newline ties the match to the start of a line, so the name can't match inside
    // other text.
    EXPECT_NE(run.output.find("\nX-Spam-Status: Yes, score="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nX-Chaffwick-Ratio: "), std::string::npos) << run.output;
    // The log shows which server was started: the one in the unpacked package, by its full path.
    EXPECT_NE(ReadWholeFile(m_Home.StateDir() + "/chaffwick/ChaffwickServer.log")
                  .find("starting " + m_Package.Usr("bin/ChaffwickServer") + " at "),
              std::string::npos);

    // The server runs detached: it is stopped as logging out stops it.
    const std::vector<pid_t> servers = ProcessesOf(m_Package.Usr("bin/ChaffwickServer"));
    // The commands after create carry no --start-server, yet there must be exactly one server,
    // found by its file so that others on the machine don't count. The assertion also guards
    // servers[0] below.
    ASSERT_EQ(servers.size(), 1u);
    ASSERT_EQ(kill(servers[0], SIGTERM), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Watches the exe link and not the process folder: a process that has ended but has not been
    // waited for keeps its folder, while its exe link leads nowhere. The wait ends after 30
    // seconds at the latest, and the check below then fails.
    while (std::filesystem::exists("/proc/" + std::to_string(servers[0]) + "/exe") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessesOf(m_Package.Usr("bin/ChaffwickServer")).empty());
}

TEST_F(PackageTest, TheMailDaemonSendsAQueuedMessageThroughBothAddOns) {
    // The add-ons come from the package's own folder, not from a variable.
    testing_support::ScopedVariable noFilterFolders("CHAFFWICK_MAIL_FILTERS", std::nullopt);
    // A stand-alone script with a fixed text takes the place of a real fortune program, so the
    // added words can be searched for in the sent message.
    const std::string fortune = m_Home.Path("fortune");
    WriteWholeFile(fortune, "#!/bin/sh\necho 'A fortune of wisdom'\n");
    // The script needs the execute permission to be started as a program.
    std::filesystem::permissions(fortune, std::filesystem::perms::owner_all);
    const std::string outbox = m_Home.Path("outbox");
    const std::string sent = m_Home.Path("sent");
    std::filesystem::create_directories(outbox);
    std::filesystem::create_directories(sent);

    // Runs one command and gives the first line of its output without the newline, or all of it
    // when there is none. That line is the chain's identifier, a filter's index or a path, which
    // the later steps use or compare.
    const auto mustRun = [&](const std::vector<std::string>& words) {
        const Run run = RunPackaged("chaffwick-maildaemon", words);
        EXPECT_EQ(run.exitCode, 0) << words[0] << ": " << run.errors;
        return run.output.substr(0, run.output.find('\n'));
    };
    const std::string chain = mustRun({"new-chain", "Outgoing"});
    mustRun({"set-meta", chain, "path", outbox});
    EXPECT_EQ(mustRun({"add-filter", chain, "Outbox"}), "0");
    // The printed index is the filter's position in the chain. The "1" given to set-filter below
    // means Quipster only because Outbox was added first.
    EXPECT_EQ(mustRun({"add-filter", chain, "Quipster"}), "1");
    mustRun({"set-filter", chain, "1", "fortune_program", fortune});
    mustRun({"set-sender", chain, "folder", sent});
    EXPECT_EQ(mustRun({"queue", WriteMail("letter.eml", kGenuine)}), outbox + "/letter.eml");

    const Run run = RunPackaged("chaffwick-maildaemon", {"send"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with("Sent 1 of 1 messages.\n")) << run.output;
    std::vector<std::string> sentTexts;
    for (const auto& entry : std::filesystem::directory_iterator(sent))
        sentTexts.push_back(ReadWholeFile(entry.path().string()));
    // Fatal, because sentTexts[0] is read next. The two searches then show that the original body
    // survived and that Quipster's text was added to it.
    ASSERT_EQ(sentTexts.size(), 1u);
    EXPECT_NE(sentTexts[0].find("Shall we meet for lunch"), std::string::npos) << sentTexts[0];
    EXPECT_NE(sentTexts[0].find("A fortune of wisdom"), std::string::npos) << sentTexts[0];
}

TEST_F(PackageTest, TheManualPagesRenderWithoutWarnings) {
    const std::vector<std::string> pages = m_Package.FilesIn("share/man/man1", ".1.gz");
    for (const char* expected : {"ChaffwickServer.1.gz", "chaffwick-script.1.gz"}) {
        EXPECT_NE(
            std::find(pages.begin(), pages.end(), m_Package.Usr("share/man/man1/") + expected),
            pages.end())
            << expected;
    }
    const std::string env = Tool("env");
    const std::string man = Tool("man");
    for (const std::string& page : pages) {
        // MANPAGER=cat keeps man from waiting in a pager, and MANWIDTH fixes the line width so
        // that the result doesn't depend on the terminal. With -l the page is read as a file and
        // not looked up among the installed ones.
        const Run run =
            RunProgram({env, "MANPAGER=cat", "MANWIDTH=80", man, "--warnings", "-l", page});
        EXPECT_EQ(run.exitCode, 0) << page;
        // Warnings go to the error output and need not change the exit code, so the output has to
        // be empty as well.
        EXPECT_EQ(run.errors, "") << page;
        EXPECT_NE(run.output.find("NAME"), std::string::npos) << page << ":\n" << run.output;
    }
}

TEST_F(PackageTest, TheDesktopEntryIsValidAndStartsAPackagedProgram) {
    const std::vector<std::string> entries = m_Package.FilesIn("share/applications", ".desktop");
    // A loop over no entries would pass without checking anything.
    ASSERT_FALSE(entries.empty());
    const std::string validate = Tool("desktop-file-validate");
    for (const std::string& entry : entries) {
        const Run run = RunProgram({validate, entry});
        EXPECT_EQ(run.exitCode, 0) << entry << ":\n" << run.output << run.errors;
        // The validator can exit with 0 and still print warnings, so its text is searched too.
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
        // The substring also matches TryExec= lines, so the program named there must be in the
        // package as well.
        for (const std::string& line : LinesWith(ReadWholeFile(entry), "Exec="))
            EXPECT_TRUE(StartsAPackagedProgram(line)) << entry << ": " << line;
    }
}

TEST_F(PackageTest, TheSystemdUnitsStartThePackagedPrograms) {
    const std::vector<std::string> units = m_Package.FilesIn("lib/systemd/user", ".service");
    ASSERT_FALSE(units.empty());
    for (const std::string& unit : units) {
        const std::vector<std::string> lines = LinesWith(ReadWholeFile(unit), "ExecStart=");
        ASSERT_EQ(lines.size(), 1u) << unit;
        // StartsAPackagedProgram would also accept a bare program name. This check demands the
        // full installed path, so ExecStart=chaffwick-script fails here although the file exists.
        EXPECT_TRUE(lines[0].starts_with("ExecStart=/usr/bin/")) << unit << ": " << lines[0];
        EXPECT_TRUE(StartsAPackagedProgram(lines[0])) << unit << ": " << lines[0];
    }
}

TEST_F(PackageTest, TheMimePackageFollowsTheSharedMimeInfoRules) {
    const std::vector<std::string> packages = m_Package.FilesIn("share/mime/packages", ".xml");
    ASSERT_FALSE(packages.empty());
    const std::string xmllint = Tool("xmllint");
    for (const std::string& package : packages) {
        const Run run =
            RunProgram({xmllint, "--noout", "--relaxng", CHAFFWICK_MIME_SCHEMA, package});
        EXPECT_EQ(run.exitCode, 0) << package << ":\n" << run.errors;
    }
    // The database that the package's folder alone gives, as the trigger of
    // shared-mime-info builds it.
    const std::string database = m_Home.DataDir() + "/mime";
    // update-mime-database writes its results into the folder it is given, so it gets a copy and
    // the unpacked tree stays as the package delivered it. The copy creates the mime folder but
    // not its parent, which must exist.
    std::filesystem::copy(m_Package.Usr("share/mime"), database,
                          std::filesystem::copy_options::recursive);
    const Run run = RunProgram({Tool("update-mime-database"), database});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // globs2 is one of the files the tool generates, so finding it shows that the database was
    // really built.
    EXPECT_TRUE(std::filesystem::exists(database + "/globs2"));
}

TEST_F(PackageTest, LintianFindsNoError) {
    // Uses FindOnPath directly and not Tool, because a missing lintian skips this test instead of
    // failing it.
    const std::string lintian = FindOnPath("lintian");
    if (lintian.empty())
        GTEST_SKIP() << "lintian is not installed: the package was not checked with it";
    // lintian examines the .deb file itself, not the unpacked tree, and gets more than the default
    // 60 seconds. Only errors affect its exit code here.
    const Run run = RunProgram({lintian, "--fail-on", "error", m_Package.DebPath()}, 110);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE(LinesWith(run.output, "E: ").empty()) << run.output;
}
