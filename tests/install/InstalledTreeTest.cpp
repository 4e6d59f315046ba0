// The tree that `cmake --install` writes, moved to another folder after the
// install so that only relative run paths can find its libraries, and run
// from there in a private home with no build folder on any path: its
// layout, its run paths, the three programs at work, the manual pages and
// the desktop's files.
#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

using testing_support::ReadWholeFile;
using testing_support::ScopedVariable;
using testing_support::WriteWholeFile;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSpamMail = "From: Best Deals <deals@offers.example>\n"
                                  "To: you@example.org\n"
                                  "Subject: Cheap pills, act now\n\n"
                                  "Buy cheap pills now! Unbelievable offer, free money.\n";
// Serves twice: as the genuine training text and as the letter that the mail daemon sends.
constexpr const char* kGenuineMail = "From: Anna <anna@example.org>\n"
                                     "To: you@example.org\n"
                                     "Subject: Lunch on Thursday\n\n"
                                     "Shall we meet for lunch on Thursday at noon?\n";

// The exit code starts at -1, so an Outcome that was never filled in cannot pass for success.
struct Outcome {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Each test gets an install of its own: SetUp writes it to staged/usr and then renames staged to
// moved, so the prefix given to cmake no longer exists when the test body runs. The scoped
// variables are members, so they are already in force during the install.
class InstalledTreeTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_Output);
        const fs::path staged = m_Home.Path("staged");
        m_HadManifest = fs::exists(kManifest);
        if (m_HadManifest)
            m_Manifest = ReadWholeFile(kManifest);
        const Outcome install =
            RunIn(m_Home.Root(), {CHAFFWICK_CMAKE_COMMAND, "--install", CHAFFWICK_BUILD_DIR,
                                  "--prefix", (staged / "usr").string()});
        // Comes before the assertion, because a failed ASSERT returns from SetUp at once and would
        // leave the build's manifest overwritten.
        RestoreManifest();
        ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
        // Creates moved as an empty folder, which rename may replace with staged. What was
        // staged/usr is then found at moved/usr, the value of m_Prefix.
        fs::create_directories(fs::path(m_Prefix).parent_path());
        fs::rename(staged, fs::path(m_Prefix).parent_path());
    }

    // The install lists what it wrote in the build's manifest, the list by
    // which a user removes an install of their own: it gets its text back.
    void RestoreManifest() {
        // A manifest that was there gets its old text back; one that only this install created is
        // removed. Removing a file that does not exist is no error, so an install that failed
        // early is covered too.
        if (m_HadManifest)
            WriteWholeFile(kManifest, m_Manifest);
        else
            fs::remove(kManifest);
    }

    // Runs the command in folder, its standard input from input.
    Outcome RunIn(const std::string& folder, const std::vector<std::string>& command,
                  const std::string& input = "/dev/null", double timeoutSeconds = 120) {
        // The shell takes the words after the script as $0, $1 and so on: folder is $0, input is
        // $1, and after the shift "$@" is the command alone. Handing the paths over as arguments
        // spares them any quoting. A failed cd ends the chain with a non-zero exit code, and exec
        // puts the program in the shell's place. A relative input would be looked up in folder,
        // since the cd comes first.
        std::vector<std::string> words{"/bin/sh", "-c",
                                       "cd \"$0\" && i=\"$1\" && shift && "
                                       "exec \"$@\" < \"$i\"",
                                       folder, input};
        words.insert(words.end(), command.begin(), command.end());
        Outcome run;
        run.exitCode = RunToEnd(words, m_Output, timeoutSeconds, &run.output, &run.errors);
        return run;
    }

    // An installed program, run in the home.
    Outcome Installed(const std::string& program, const std::vector<std::string>& words,
                      const std::string& input = "/dev/null") {
        std::vector<std::string> command{Bin(program)};
        command.insert(command.end(), words.begin(), words.end());
        return RunIn(m_Home.Root(), command, input, 30);
    }

    std::string Bin(const std::string& program) const {
        // The macro is a string literal that the compiler joins with its neighbours, so it has to
        // be a relative folder name without slashes at its ends.
        return m_Prefix + "/" CHAFFWICK_INSTALL_BINDIR "/" + program;
    }
    std::string Libraries() const { return m_Prefix + "/" CHAFFWICK_INSTALL_LIBDIR "/chaffwick"; }
    std::string Data(const std::string& relative) const {
        return m_Prefix + "/" CHAFFWICK_INSTALL_DATADIR "/" + relative;
    }

    // Returns the path, so that a mail can be written right inside a command's word list.
    std::string Mail(const std::string& name, const std::string& text) {
        const std::string path = m_Home.Path(name);
        WriteWholeFile(path, text);
        return path;
    }

    static constexpr const char* kManifest = CHAFFWICK_BUILD_DIR "/install_manifest.txt";

    // Must stay declared before m_Output and m_Prefix, whose initialisers call it; members are
    // initialised in the order of their declaration.
    testing_support::TemporaryHome m_Home;
    bool m_HadManifest = false;
    std::string m_Manifest;
    const std::string m_Output = m_Home.Path("output");
    const std::string m_Prefix = m_Home.Path("moved/usr");
    // Nothing of the build on the search paths.
    ScopedVariable m_Path{"PATH", "/usr/bin:/bin"};
    // The loader searches LD_LIBRARY_PATH before a RUNPATH, so an inherited value could hide a
    // wrong run path.
    ScopedVariable m_LibraryPath{"LD_LIBRARY_PATH", std::nullopt};
    ScopedVariable m_AddOnPath{"CHAFFWICK_MAIL_FILTERS", std::nullopt};
    ScopedVariable m_Quiet{"CHAFFWICK_QUIET", "1"};
};

// The ELF files of the tree: programs, libraries, add-ons.
std::vector<std::string> ElfFiles(const std::string& prefix) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        // The literal is split because a hex escape takes in every hex digit that follows: in one
        // piece, the E of ELF would be read as part of the number.
        if (entry.is_regular_file() && ReadWholeFile(entry.path())
                                           .starts_with("\x7f"
                                                        "ELF"))
            files.push_back(entry.path());
    }
    return files;
}

TEST_F(InstalledTreeTest, EveryFileIsWhereTheDesktopLooksAndNothingPointsIntoTheBuild) {
    std::vector<std::string> expected{
        Bin("ChaffwickServer"),
        Bin("chaffwick-script"),
        Bin("chaffwick-maildaemon"),
        Libraries() + "/mail-filters/Quipster.so",
        Libraries() + "/mail-filters/Outbox.so",
        Data("applications/quillmoss.ChaffwickServer.desktop"),
        Data("mime/packages/Chaffwick.xml"),
        Data("icons/hicolor/scalable/apps/quillmoss.ChaffwickServer.svg"),
        m_Prefix + "/" CHAFFWICK_INSTALL_MANDIR "/man1/ChaffwickServer.1",
        m_Prefix + "/" CHAFFWICK_INSTALL_MANDIR "/man1/chaffwick-script.1",
        m_Prefix + "/lib/systemd/user/chaffwick.service",
        m_Prefix + "/lib/systemd/user/chaffwick-junk.path",
        m_Prefix + "/lib/systemd/user/chaffwick-junk.service",
        m_Prefix + "/" CHAFFWICK_INSTALL_DOCDIR "/README.md",
        m_Prefix + "/" CHAFFWICK_INSTALL_DOCDIR "/LICENSE",
    };
    // Eight kits, each with its own shared library beside the mail-filters folder.
    for (const char* kit :
         {"support", "storage", "app", "mime", "interface", "media", "mailkit", "mailfilter"})
        expected.push_back(Libraries() + "/libchaffwick_" + kit + ".so");
    // A size of 16 gives the folder 16x16 of the icon theme.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        expected.push_back(Data("icons/hicolor/" + folder + "/apps/quillmoss.ChaffwickServer.png"));
    }
    // EXPECT rather than ASSERT, so one run names every missing file.
    for (const std::string& path : expected)
        EXPECT_TRUE(fs::is_regular_file(path)) << path;

    const std::vector<std::string> elves = ElfFiles(m_Prefix);
    // The list above names three programs, two add-ons and eight libraries, 13 in all. Without
    // this lower bound, a search that found nothing would skip the loop below and pass.
    EXPECT_GE(elves.size(), 13u);
    for (const std::string& file : elves) {
        // readelf shows the run paths as they are stored in the file, while ldd below shows what
        // the loader makes of them; a build path could turn up in either.
        const Outcome dynamic = RunIn(m_Home.Root(), {"readelf", "-d", file});
        ASSERT_EQ(dynamic.exitCode, 0) << file << dynamic.errors;
        EXPECT_EQ(dynamic.output.find(CHAFFWICK_BUILD_DIR), std::string::npos) << file << "\n"
                                                                               << dynamic.output;
        const Outcome libraries = RunIn(m_Home.Root(), {"ldd", file});
        EXPECT_EQ(libraries.output.find(CHAFFWICK_BUILD_DIR), std::string::npos)
            << file << "\n"
            << libraries.output;
        EXPECT_EQ(libraries.output.find("not found"), std::string::npos) << file << "\n"
                                                                         << libraries.output;
    }
    // The programs load the project's libraries from the moved tree.
    for (const char* program : {"ChaffwickServer", "chaffwick-maildaemon"}) {
        const Outcome libraries = RunIn(m_Home.Root(), {"ldd", Bin(program)});
        std::istringstream lines(libraries.output);
        size_t found = 0;
        for (std::string line; std::getline(lines, line);) {
            // ldd prints a line such as "name => path (address)" for each library; those of the
            // system may come from anywhere.
            if (line.find("libchaffwick_") == std::string::npos)
                continue;
            // The closing slash keeps a folder whose name merely begins like the prefix from
            // matching.
            EXPECT_NE(line.find("=> " + m_Prefix + "/"), std::string::npos) << line;
            found++;
        }
        // The loop checks only the lines it meets, so a program with no project libraries at all
        // would pass without this count.
        EXPECT_GE(found, 4u) << program << "\n" << libraries.output;
    }
}

TEST_F(InstalledTreeTest, TheProgramsWorkFromTheMovedTree) {
    // The server's command line trains and evaluates.
    const std::string spam = Mail("spam.eml", kSpamMail);
    const std::string genuine = Mail("genuine.eml", kGenuineMail);
    // Holds all the words of the spam mail plus one line, so it leans to spam without being the
    // same text as the trained message.
    const std::string unknown = Mail("unknown.eml", std::string(kSpamMail) + "More pills.\n");
    // The steps build on each other: the database is created, then trained with one message of
    // each kind, and only then is there something to evaluate. The server started further down
    // works in the same home.
    Outcome run = Installed("ChaffwickServer", {"create", "DatabaseFile"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Installed("ChaffwickServer", {"set", "Spam", spam});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Installed("ChaffwickServer", {"set", "Genuine", genuine});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Installed("ChaffwickServer", {"set", "Evaluate", unknown});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("Result of command to Set Evaluate"), std::string::npos)
        << run.output << run.errors;

    // chaffwick-script filter scores a message through a running server.
    RunningProgram server({Bin("ChaffwickServer")}, m_Output);
    Outcome filtered;
    // The server needs an unknown time before it answers, so the filter is tried again every 100
    // milliseconds until a score appears. The deadline is only looked at between tries, and a
    // single try may itself take up to 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        filtered = Installed("chaffwick-script", {"--no-start-server", "filter"}, unknown);
    } while (filtered.output.find("score=") == std::string::npos &&
             std::chrono::steady_clock::now() < deadline);
    // The leading newline demands that the header starts a line of its own.
    EXPECT_NE(filtered.output.find("\nX-Spam-Status: Yes, score="), std::string::npos)
        << filtered.output << filtered.errors;
    // The server must end within 20 seconds of the signal, before the mail daemon's part begins.
    kill(server.Pid(), SIGTERM);
    EXPECT_TRUE(server.WaitForExit(20));

    // The mail daemon finds both add-ons by name in its own tree and sends
    // a queued message through the folder sender.
    const std::string outbox = m_Home.Path("mail/out");
    const std::string sent = m_Home.Path("mail/sent");
    fs::create_directories(outbox);
    fs::create_directories(sent);
    const std::string fortune = m_Home.Path("fortune");
    // A fixed text in place of a random saying lets the sent letter be recognised below.
    WriteWholeFile(fortune, "#!/bin/sh\necho 'A fortune.'\n");
    // A newly written file is not executable, and the script has to be run as a program.
    fs::permissions(fortune, fs::perms::owner_all);
    const std::string chain = Installed("chaffwick-maildaemon", {"new-chain", "Out"}).output;
    // Only the first line of the output is the id; without a newline, find gives npos and substr
    // takes the whole text. An empty id stops the test, because the commands below need it.
    const std::string id = chain.substr(0, chain.find('\n'));
    ASSERT_FALSE(id.empty());
    // The order counts: set-filter addresses a filter by its number, so both add-filter steps come
    // first and keep their places, and the sender is set before the letter is queued and sent.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"set-meta", id, "path", outbox},
                                               {"add-filter", id, "Outbox"},
                                               {"add-filter", id, "Quipster"},
                                               {"set-filter", id, "1", "fortune_program", fortune},
                                               {"set-sender", id, "folder", sent},
                                               {"queue", Mail("letter.eml", kGenuineMail)},
                                               {"send"}}) {
        run = Installed("chaffwick-maildaemon", words);
        EXPECT_EQ(run.exitCode, 0) << words[0] << ": " << run.output << run.errors;
    }
    std::vector<std::string> letters;
    for (const fs::directory_entry& entry : fs::directory_iterator(sent))
        letters.push_back(entry.path());
    // An ASSERT, because the next line reads letters[0]. One queued letter must give exactly one
    // file.
    ASSERT_EQ(letters.size(), 1u);
    // The queued mail does not contain this text, so it can only have come from the fortune
    // script.
    EXPECT_NE(ReadWholeFile(letters[0]).find("A fortune."), std::string::npos);
}

TEST_F(InstalledTreeTest, ManualPagesAndDesktopFilesPassTheirCheckers) {
    for (const char* page : {"ChaffwickServer.1", "chaffwick-script.1"}) {
        const std::string path = m_Prefix + "/" CHAFFWICK_INSTALL_MANDIR "/man1/" + page;
        // With cat as its pager man prints the page and ends instead of waiting for keys, and -l
        // reads the given file rather than searching the manual path.
        const Outcome shown = RunIn(m_Home.Root(), {"man", "-P", "cat", "-l", path});
        EXPECT_EQ(shown.exitCode, 0) << page << shown.errors;
        EXPECT_NE(shown.output.find("NAME"), std::string::npos) << page << shown.output;
    }
    // Stands after the manual pages, so these are checked even where the tools for the other two
    // files are absent.
    if (FindOnPath("desktop-file-validate").empty() || FindOnPath("xmllint").empty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or xmllint (libxml2-utils) "
                        "is not installed";
    const Outcome entry =
        RunIn(m_Home.Root(),
              {"desktop-file-validate", Data("applications/quillmoss.ChaffwickServer.desktop")});
    EXPECT_EQ(entry.exitCode, 0) << entry.output << entry.errors;
    // The validator can print warnings or hints and still exit with 0, so its output has to be
    // empty as well.
    EXPECT_EQ(entry.output, "");
    // With --noout xmllint parses the file without printing it, and its complaints go to the error
    // stream, which is why that stream is compared below.
    const Outcome package =
        RunIn(m_Home.Root(), {"xmllint", "--noout", Data("mime/packages/Chaffwick.xml")});
    EXPECT_EQ(package.exitCode, 0) << package.output << package.errors;
    EXPECT_EQ(package.errors, "");
}

} // namespace
