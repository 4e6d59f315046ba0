// File references turned into training commands, with the real application
// running in a thread of the test and the command looper's work done in
// another, while the test answers its questions as a person would.
#include "AlertAnswering.h"
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "ScriptingTestFixture.h"

#include <Entry.h>
#include <Errors.h>

#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace alert_answering;
using namespace std::chrono_literals;

namespace {

constexpr uint32 kReferencesCode = FourCC('C', 'R', 'e', 'f');
constexpr const char* kTitle = "CommanderLooper::ProcessRefs";
constexpr const char* kMessageText =
    "From: someone@example.com\nSubject: lunch\n\nSee you at noon.\n";

std::string SpamChoiceText(const std::string& path) {
    return "Do you want to classify the \"" + path + "\" file as Spam or Genuine?";
}

// The number counts the file being asked about too: at the third of five files it is 3.
std::string BulkChoiceText(int remaining) {
    return "There are " + std::to_string(remaining) +
           " remaining things to classify.  Do you want to classify them all as Spam or "
           "Genuine, or do you want to stop classifying?";
}

// Captures the error stream as Start does, so expected reports have to be made before Start or
// after Finish; two captures at once make gtest abort.
std::string Report(const std::string& text, int32 code) {
    testing::internal::CaptureStderr();
    DisplayErrorMessage(text.c_str(), code, kTitle);
    return testing::internal::GetCapturedStderr();
}

// Paths keep their order as "refs" values. Without paths no "refs" field is added at all, which a
// test below uses as the case of a message without references.
BMessage References(const std::vector<std::string>& paths, bool bulkMode = false,
                    bool bulkSpam = false) {
    BMessage message(kReferencesCode);
    for (const std::string& path : paths) {
        const entry_ref ref(path.c_str());
        message.AddRef("refs", &ref);
    }
    message.AddBool("BulkMode", bulkMode);
    message.AddBool("BulkSpam", bulkSpam);
    return message;
}

// The genuine count comes first, so {1, 0} is one genuine message and no spam. A default Totals
// stands for a database nothing was trained into.
struct Totals {
    uint32 genuine = 0;
    uint32 spam = 0;
    bool operator==(const Totals&) const = default;
};

// ProcessRefs blocks while a question is open, so it can't run in the thread that answers. A test
// calls Start, then Answer once for each question in the order they appear, then Finish; Process
// joins the two ends for calls that should ask nothing. The totals and the database name are read
// from the application once the work has ended.
class ProcessRefsTest : public scripting_test::ScriptingTest {
protected:
    void SetUp() override {
        ScriptingTest::SetUp();
        // Training needs a database, so one is created at the default path before each test.
        // ASSERT stops the setup here if that fails, since later results would mean nothing.
        ASSERT_EQ(
            Send(scripting_test::Request(B_CREATE_PROPERTY, "DatabaseFile")).GetInt32("error", -1),
            B_OK);
        m_Looper = new CommanderLooper; // not running: the test calls it in a thread of its own
    }
    void TearDown() override {
        // The looper goes first, while the application that the base class takes down still
        // exists.
        m_Looper->Quit();
        ScriptingTest::TearDown();
    }

    // A file of the test's home with the given content.
    std::string File(const std::string& name, const std::string& content = kMessageText) {
        const std::string path = m_Home.Path(name);
        testing_support::WriteWholeFile(path, content);
        return path;
    }

    // count files of the test's home, each a message.
    std::vector<std::string> Messages(const std::string& prefix, int count) {
        std::vector<std::string> files;
        for (int i = 0; i < count; i++)
            files.push_back(File(prefix + std::to_string(i) + ".eml"));
        return files;
    }

    // Starts ProcessRefs on message; Finish waits for it to end and gives
    // what went to the standard error stream meanwhile.
    void Start(BMessage message) {
        // The capture starts before the thread does, so an early report can't slip past it.
        testing::internal::CaptureStderr();
        // The thread uses the message after Start has returned, so it has to live in the fixture
        // and not in the parameter.
        m_Message = std::move(message);
        // The async policy forces a thread of its own. A deferred task would not start until
        // someone waited for its result, and the answers in between would find no question.
        m_Work = std::async(std::launch::async, [this] { m_Looper->ProcessRefs(&m_Message); });
    }
    std::string Finish() {
        // The time limit covers a question that the test did not expect: with nobody to answer it,
        // ProcessRefs would not return.
        const bool ended = m_Work.wait_for(20s) == std::future_status::ready;
        // Read before the check, so the error stream is itself again by the time a failure is
        // handled.
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended) << "ProcessRefs still waits";
        // Returning is no way out: the future that std::async gives waits in its destructor for
        // the thread to end.
        if (!ended)
            std::abort(); // a question nobody answers would hang the test for good
        return errors;
    }
    // Expects a call without questions; if one does appear, the wait in Finish runs out and the
    // run aborts.
    std::string Process(BMessage message) {
        Start(std::move(message));
        return Finish();
    }

    // The application runs in another thread, so its totals are read under its lock, both in one
    // go, to give a matching pair.
    Totals TotalsNow() {
        EXPECT_TRUE(m_App->Lock());
        Totals totals{m_App->m_TotalGenuineMessages, m_App->m_TotalSpamMessages};
        m_App->Unlock();
        return totals;
    }
    // Asks by a scripting command, as a user would. A reply without a result gives an empty
    // string, which equals none of the expected paths.
    std::string DatabaseFileNow() {
        return Send(scripting_test::Request(B_GET_PROPERTY, "DatabaseFile"))
            .GetString(g_ResultName, "");
    }

    CommanderLooper* m_Looper = nullptr;
    // Must stay untouched between Start and Finish, while the other thread has its address.
    BMessage m_Message;
    std::future<void> m_Work;
};

} // namespace

TEST_F(ProcessRefsTest, ADatabaseFileIsSwitchedToWithoutAQuestionInEitherMode) {
    const std::string database = File("Other Database", "Spam Database File\nrest of it\n");
    for (bool bulkMode : {false, true}) {
        // Back to the default database before each pass, or the second would find the name already
        // switched by the first.
        ASSERT_EQ(
            Send(scripting_test::Request(B_SET_PROPERTY, "DatabaseFile", DefaultDatabasePath()))
                .GetInt32("error", -1),
            B_OK);
        EXPECT_EQ(Process(References({database}, bulkMode, true)), "");
        EXPECT_EQ(DatabaseFileNow(), database) << bulkMode;
        // Bulk mode was told to class everything as spam, so totals of zero show that the database
        // file was not trained as a message.
        EXPECT_EQ(TotalsNow(), Totals{});
    }
}

// A link stands for the file it names: that file's path is the one used,
// and a link to nothing is a bad reference.
TEST_F(ProcessRefsTest, LinksAreFollowedToTheFileTheyName) {
    const std::string database = File("Linked Database", "Spam Database File\n");
    const std::string link = m_Home.Path("link to database");
    ASSERT_EQ(symlink(database.c_str(), link.c_str()), 0);
    const std::string dangling = m_Home.Path("link to nothing");
    ASSERT_EQ(symlink(m_Home.Path("nothing").c_str(), dangling.c_str()), 0);
    const std::string report =
        Report("Bad entry reference encountered, will skip it", B_ENTRY_NOT_FOUND);
    // The dangling link comes first, so the switch to the linked database also proves that a bad
    // reference is skipped and doesn't end the call.
    EXPECT_EQ(Process(References({dangling, link})), report);
    EXPECT_EQ(DatabaseFileNow(), database);
}

// Only the exact first 18 bytes make a database file; anything else is a
// message and is asked about.
TEST_F(ProcessRefsTest, FilesThatDoNotBeginExactlyAsADatabaseAreMessages) {
    // Each entry misses by little: empty, one byte short at 17, a wrong first letter, a wrong last
    // letter, shifted by one, and a zero byte in place of a space. The last needs its length of 18
    // given, since a plain C string would end after the 13 bytes of "Spam Database".
    const std::string contents[] = {
        "",
        "Spam Database Fil",
        "spam Database File and more",
        "Spam Database FilE and more",
        "XSpam Database File",
        std::string("Spam Database\0File", 18),
    };
    int number = 0;
    for (const std::string& content : contents) {
        const std::string path = File("message" + std::to_string(number++), content);
        Start(References({path}));
        EXPECT_EQ(Answer("SpamChoice", 1).text, SpamChoiceText(path));
        Finish(); // training such a file may fail; that is the application's to report
        // Still the default path, so the file was not taken for a database after the question
        // either.
        EXPECT_EQ(DatabaseFileNow(), DefaultDatabasePath());
    }
}

TEST_F(ProcessRefsTest, TheQuestionShowsThePathAndItsThreeButtonsAndEachClassPicksItsCommand) {
    const std::string message = File("message.eml");
    Start(References({message}));
    // Answers are button positions from the left: 0 is "Bulk/Cancel", 1 "Genuine" and 2 "Spam".
    // The totals after each answer tie the position to the command that was sent.
    const Shown shown = Answer("SpamChoice", 2);
    Finish();
    EXPECT_EQ(shown.text, SpamChoiceText(message));
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Bulk/Cancel", "Genuine", "Spam"}));
    // ASSERT, because the lines below index three widths and would read past the end of a shorter
    // list.
    ASSERT_EQ(shown.buttonWidths.size(), 3u);
    EXPECT_EQ(shown.buttonWidths[0], shown.buttonWidths[1]) << "sized by the widest label";
    EXPECT_EQ(shown.buttonWidths[1], shown.buttonWidths[2]);
    EXPECT_LT(shown.firstButtonX, 30) << "the first button is set apart on the left";
    EXPECT_EQ(shown.icon, StandardIcon(QStyle::SP_MessageBoxQuestion));
    EXPECT_EQ(TotalsNow(), (Totals{0, 1}));

    Start(References({File("other.eml")}));
    Answer("SpamChoice", 1);
    Finish();
    // Totals add up over the test: one spam from the first file, one genuine from this one.
    EXPECT_EQ(TotalsNow(), (Totals{1, 1}));
}

TEST_F(ProcessRefsTest, ADirectoryIsReportedAndEndsBulkMode) {
    const std::string folder = m_Home.Path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string first = File("first.eml");
    const std::string second = File("second.eml");
    const std::string report =
        Report("\"" + folder + "\" is not a file, can't do anything with it", -1);
    // Bulk mode classes as spam, the answer below as genuine. The expected {1, 1} is therefore one
    // file from each way, and the folder adds nothing.
    Start(References({first, folder, second}, true, true));
    // The first file goes without a question, the one after the folder asks.
    EXPECT_EQ(Answer("SpamChoice", 1).text, SpamChoiceText(second));
    EXPECT_EQ(Finish(), report);
    EXPECT_EQ(TotalsNow(), (Totals{1, 1}));
}

TEST_F(ProcessRefsTest, BadReferencesAndUnreadableFilesAreSkippedAndEndBulkMode) {
    const std::string missing = m_Home.Path("missing.eml");
    const std::string locked = File("locked.eml");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Mode 0 doesn't keep root from reading, so the locked case can't be produced there and the
    // loop leaves it out.
    const bool canStillRead = access(locked.c_str(), R_OK) == 0; // as root
    const std::string last = File("last.eml");
    const struct {
        std::string skipped;
        std::string report;
    } cases[] = {
        {missing, Report("Bad entry reference encountered, will skip it", B_ENTRY_NOT_FOUND)},
        {locked, Report("Unable to open file \"" + locked + "\" for reading, will skip it",
                        B_PERMISSION_DENIED)},
    };
    for (const auto& c : cases) {
        if (c.skipped == locked && canStillRead)
            continue;
        // Totals carry over from one case to the next and a case may be left out, so each is
        // measured against its own start.
        const Totals before = TotalsNow();
        // Bulk mode is set to genuine and the answer is spam. One more spam and no more genuine
        // shows that the bad reference ended bulk mode before the last file.
        Start(References({c.skipped, last}, true, false));
        EXPECT_EQ(Answer("SpamChoice", 2).text, SpamChoiceText(last));
        EXPECT_EQ(Finish(), c.report);
        EXPECT_EQ(TotalsNow(), (Totals{before.genuine, before.spam + 1}));
    }
}

TEST_F(ProcessRefsTest, BulkChoiceCountsTheCurrentFileAsRemaining) {
    const std::vector<std::string> files = Messages("message", 5);
    // Asking for bulk at the first file leaves 5 - 0 = 5, at the third 5 - 2 = 3. The two files
    // answered before the third are the two genuine ones in the totals at the end.
    for (int atFile : {0, 2}) {
        Start(References(files));
        for (int i = 0; i < atFile; i++)
            Answer("SpamChoice", 1);
        EXPECT_EQ(Answer("SpamChoice", 0).text, SpamChoiceText(files[size_t(atFile)]));
        // Button 0 here is "Cancel", so the files from the current one on stay unclassified and
        // can be used again in the next pass.
        const Shown bulk = Answer("BulkChoice", 0);
        Finish();
        EXPECT_EQ(bulk.text, BulkChoiceText(5 - atFile));
        EXPECT_EQ(bulk.buttons, (std::vector<std::string>{"Cancel", "All Genuine", "All Spam"}));
        EXPECT_EQ(bulk.icon, StandardIcon(QStyle::SP_MessageBoxWarning));
        EXPECT_LT(bulk.firstButtonX, 30);
    }
    EXPECT_EQ(TotalsNow(), (Totals{2, 0}));
}

// Escape in the question opens the bulk question; Cancel or Escape there
// classifies nothing more, the current file included.
TEST_F(ProcessRefsTest, CancellingTheBulkQuestionStopsEverything) {
    const std::vector<std::string> files = Messages("message", 3);
    // Both ways of cancelling have to behave alike: button 0 and the Escape key.
    for (int cancel : {0, kEscape}) {
        Start(References(files));
        Answer("SpamChoice", kEscape);
        Answer("BulkChoice", cancel);
        EXPECT_EQ(Finish(), "");
        // Three files were given, so a next question would have been possible; none may be left
        // open.
        EXPECT_FALSE(IsShown("SpamChoice"));
    }
    EXPECT_EQ(TotalsNow(), Totals{});
}

// Button 1 of the bulk question is genuine and 2 is spam, and the choice includes the file that
// was being asked about. In the first round one file is spam by answer and the other three become
// genuine, {3, 1}; in the second all four become spam, {3, 5}.
TEST_F(ProcessRefsTest, AllGenuineOrAllSpamClassifiesTheRestWithoutAsking) {
    Start(References(Messages("first", 4)));
    Answer("SpamChoice", 2);
    Answer("SpamChoice", 0);
    Answer("BulkChoice", 1);
    Finish();
    EXPECT_EQ(TotalsNow(), (Totals{3, 1}));

    Start(References(Messages("second", 4)));
    Answer("SpamChoice", 0);
    Answer("BulkChoice", 2);
    Finish();
    EXPECT_EQ(TotalsNow(), (Totals{3, 5}));
}

TEST_F(ProcessRefsTest, BulkModeFromTheMessageClassifiesWithoutAlerts) {
    // Process would abort on a question, so finishing at all is part of the proof. Three files go
    // each way, which gives {3, 3}.
    for (bool spam : {true, false})
        EXPECT_EQ(Process(References(Messages(spam ? "spam" : "genuine", 3), true, spam)), "");
    EXPECT_EQ(TotalsNow(), (Totals{3, 3}));
}

// The application refuses to train while its database file is no database:
// the file after a refused one is asked about again.
TEST_F(ProcessRefsTest, AFailedReplyInBulkModeMakesTheNextFileAsk) {
    const std::string broken = File("Broken Database", "not a database at all\n");
    // Choosing the broken file succeeds; the refusal comes with the first training command, which
    // is the failed reply this test needs.
    ASSERT_EQ(
        Send(scripting_test::Request(B_SET_PROPERTY, "DatabaseFile", broken)).GetInt32("error", -1),
        B_OK);
    const std::vector<std::string> files = Messages("message", 2);
    Start(References(files, true, true));
    // The second file asks although the message started in bulk mode. Cancelling both questions
    // then ends the call without sending a second command.
    EXPECT_EQ(Answer("SpamChoice", 0).text, SpamChoiceText(files[1]));
    Answer("BulkChoice", 0);
    Finish();
}

TEST_F(ProcessRefsTest, AMessageWithoutReferencesIsReportedOnly) {
    BMessage none(kReferencesCode);
    type_code type;
    const status_t missing = none.GetInfo("refs", &type);
    ASSERT_NE(missing, B_OK);
    const std::string missingReport = Report("Unable to get refs from the message", missing);
    EXPECT_EQ(Process(none), missingReport);
    // A list without paths makes a message without a "refs" field, so it must give the very same
    // report.
    EXPECT_EQ(Process(References({})), missingReport);

    // Here the name exists but holds a string. Looking it up succeeds, so the report is made with
    // code 0 instead of an error.
    BMessage wrongType(kReferencesCode);
    wrongType.AddString("refs", "/tmp/a.eml");
    const std::string wrongTypeReport = Report("Unable to get refs from the message", 0);
    EXPECT_EQ(Process(wrongType), wrongTypeReport);
    EXPECT_EQ(TotalsNow(), Totals{});
}

// Unlike a failed reply, after which the next file is asked about, a command that can't be
// delivered stops the loop. Two files in bulk mode would give two reports if it went on; one is
// expected.
TEST_F(ProcessRefsTest, ASendThatFailsEndsTheCall) {
    StopLoop(); // the application no longer takes messages
    const std::string errors = Process(References(Messages("message", 2), true, false));
    const std::string prefix = std::string(kTitle) + ": Unable to send scripting command, error";
    EXPECT_EQ(errors.rfind(prefix, 0), 0u) << errors;
    EXPECT_EQ(errors.find(prefix, 1), std::string::npos) << errors;
}

// A running command looper takes 'CRef' messages and counts as busy while it
// waits for an answer.
TEST_F(ProcessRefsTest, TheLooperIsBusyWhileItAsks) {
    // Separate from the fixture's looper, which doesn't run. This one has a thread of its own, so
    // the call below returns at once and the busy state can be watched from here.
    auto* looper = new CommanderLooper;
    looper->Run();
    const std::string message = File("message.eml");
    BMessage refs(B_REFS_RECEIVED);
    const entry_ref ref(message.c_str());
    refs.AddRef("refs", &ref);
    looper->CommandReferences(&refs, false, false);
    // The function does nothing to the alert. Finding the question is what matters, because from
    // then until the answer the looper is inside ProcessRefs.
    ASSERT_TRUE(WithAlert("SpamChoice", [](QDialog*) {}));
    EXPECT_TRUE(looper->IsBusy());
    Answer("SpamChoice", 2);
    // The answer returns before the training is done, so the busy state is polled, for 1000 times
    // 10 ms at most, about ten seconds.
    for (int i = 0; i < 1000 && looper->IsBusy(); i++)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(looper->IsBusy());
    EXPECT_EQ(TotalsNow(), (Totals{0, 1}));
    looper->PostMessage(B_QUIT_REQUESTED);
    // The looper's thread has to end before the fixture takes the application down, so the test
    // waits for it here.
    CommanderLooper::WaitUntilGone(5000000);
}
