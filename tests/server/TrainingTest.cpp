/*
 * Trains messages from files and strings and compares what is left behind: the status, the notes
 * on the standard error stream, the file's class and ratio attributes, and the totals and word
 * counts held by the application object. Tests seed that shared state, train, then look at it
 * again. The sum of both totals before a training becomes the age of the words it counts, so the
 * seeded totals decide the ages expected afterwards. A file is counted and marked first and
 * evaluated last.
 */
#include "Training.h"
#include "FileEvaluation.h"
#include "ScoringTestFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kClassification = "MAIL:classification";

// The added '\0' is a real byte of the string, so the expected value includes the terminator:
// "Spam" has five data bytes, not four.
std::string ClassValue(const std::string& text) {
    return TypedValue("CSTR", text + '\0');
}

// What a training call returned and what it wrote to the standard error
// stream, where notes go in server mode.
struct Outcome {
    status_t status;
    std::string notes;
};

class TrainingTest : public ScoringTest {
protected:
    // The error text is emptied first, so a message read afterwards can't be left from an earlier
    // call. A capture must be fetched before the next one starts; a check that returned between
    // the two would leave it open.
    Outcome TrainFile(bool spam, const std::string& path) {
        m_ErrorText[0] = '\0';
        testing::internal::CaptureStderr();
        const status_t status = m_App->AddFileToDatabase(spam, path.c_str(), m_ErrorText);
        return {status, testing::internal::GetCapturedStderr()};
    }

    Outcome TrainString(bool spam, const char* text) {
        m_ErrorText[0] = '\0';
        testing::internal::CaptureStderr();
        const status_t status = m_App->AddStringToDatabase(spam, text, m_ErrorText);
        return {status, testing::internal::GetCapturedStderr()};
    }

    // A message file whose attribute says it was trained as classification.
    std::string ClassifiedMessage(const std::string& text, const std::string& classification) {
        const std::string path = WriteMessage("message", text);
        SetRawAttribute(path, kClassification, ClassValue(classification));
        return path;
    }

    // ASSERT_NE leaves this helper before a null pointer is read, but the calling test goes on
    // with its next line.
    void ExpectWord(const std::string& word, uint32 age, uint32 genuine, uint32 spam) {
        const StatisticsStruct* found = m_App->m_WordMap.Find(word);
        ASSERT_NE(found, nullptr) << word;
        EXPECT_EQ(found->age, age) << word;
        EXPECT_EQ(found->genuineCount, genuine) << word;
        EXPECT_EQ(found->spamCount, spam) << word;
    }

    // The training counted the file without a note and marked it with the
    // class it was trained as.
    void ExpectCountedAndMarked(const Outcome& outcome, const std::string& path, bool spam) {
        ASSERT_EQ(outcome.status, B_OK) << m_ErrorText;
        EXPECT_EQ(outcome.notes, "");
        EXPECT_EQ(RawAttribute(path, kClassification), ClassValue(spam ? "Spam" : "Genuine"));
    }

    void ExpectTotals(uint32 genuine, uint32 spam) {
        EXPECT_EQ(m_App->m_TotalGenuineMessages, genuine);
        EXPECT_EQ(m_App->m_TotalSpamMessages, spam);
    }
};

// The first message is trained at sum 0, so cheap and pills get age 0; the second at sum 1, so
// cheap and lunch get age 1 and pills keeps 0. The second cheap in the first message adds nothing
// to its count.
TEST_F(TrainingTest, MessagesCountTheirDistinctWordsOnceAtTheirSerialNumber) {
    ASSERT_EQ(TrainString(true, "cheap pills, cheap!").status, B_OK) << m_ErrorText;
    ASSERT_EQ(TrainString(false, "cheap lunch").status, B_OK) << m_ErrorText;
    ExpectTotals(1, 1);
    ExpectWord("cheap", 1, 1, 1);
    ExpectWord("pills", 0, 0, 1);
    ExpectWord("lunch", 1, 1, 0);
    EXPECT_EQ(m_App->m_WordCount, 3u);
    EXPECT_EQ(m_App->m_WordMap.size(), 3u);
    EXPECT_TRUE(m_App->m_DatabaseHasChanged);
    // Training leaves the oldest age to loading and purging.
    EXPECT_EQ(m_App->m_OldestAge, 0xFFFFFFFFu);
}

// A string has no attribute that could remember its class, so nothing holds back the second
// training: the age of offer moves from 0 to 1 and its count from 1 to 2.
TEST_F(TrainingTest, StringsAreNeverTakenForClassifiedFiles) {
    // The same text twice counts twice, without a note.
    for (int round = 0; round < 2; round++) {
        const Outcome outcome = TrainString(true, "offer");
        EXPECT_EQ(outcome.status, B_OK) << m_ErrorText;
        EXPECT_EQ(outcome.notes, "");
    }
    ExpectTotals(0, 2);
    ExpectWord("offer", 1, 0, 2);

    EXPECT_EQ(TrainString(true, nullptr).status, B_BAD_VALUE);
    EXPECT_EQ(TrainString(true, "").status, B_ENOMSG);
    EXPECT_STREQ(m_ErrorText, "No words were found in \"Memory Buffer\"");
    ExpectTotals(0, 2);
}

TEST_F(TrainingTest, AFileIsMarkedWithItsClassAndThenEvaluated) {
    for (const bool spam : {true, false}) {
        const std::string path = WriteMessage(spam ? "spam" : "genuine", "hello there");
        const Outcome outcome = TrainFile(spam, path);
        ASSERT_EQ(outcome.status, B_OK) << m_ErrorText;
        EXPECT_EQ(outcome.notes, "");
        EXPECT_EQ(RawAttribute(path, kClassification), ClassValue(spam ? "Spam" : "Genuine"));
        // The ratio reflects the database that already counts this file.
        EXPECT_EQ(RawAttribute(path, g_AttributeNameSpamRatio).substr(0, 4), "FLOT");
    }
    ExpectTotals(1, 1);
    ExpectWord("hello", 1, 1, 1);
}

TEST_F(TrainingTest, ATrainedFileIsScoredAgainstTheDatabaseThatCountsIt) {
    m_App->m_ScoringMode = Robinson;
    const std::string path = WriteMessage("spam", "hello there");
    ASSERT_EQ(TrainFile(true, path).status, B_OK) << m_ErrorText;
    // Both words are now in the one spam message: each has the probability
    // (0.225 + 1) / (0.45 + 1), and so has their combination.
    const std::string stored = RawAttribute(path, g_AttributeNameSpamRatio);
    // Four bytes of type code and four of float. The size must hold before memcpy reads from
    // offset 4, where the data need not be aligned for a float.
    ASSERT_EQ(stored.size(), 8u);
    float ratio;
    memcpy(&ratio, stored.data() + 4, sizeof ratio);
    EXPECT_FLOAT_EQ(ratio, float(1.225 / 1.45));
    // Evaluating the file again finds the same.
    BMessage reply;
    ASSERT_EQ(m_App->EvaluateFile(path.c_str(), &reply, m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_EQ(ReadEvaluationReply(reply).results, std::vector<float>{ratio});
}

TEST_F(TrainingTest, AFailedEvaluationAfterTrainingLeavesTheTrainingDone) {
    // A mode that the scoring code doesn't know makes the last step, the evaluation, fail.
    // Counting and marking aren't undone, so the caller gets an error for a file that is already
    // trained. Training it as spam again would meet the mark and be skipped, unless previous
    // classifications are ignored.
    m_App->m_ScoringMode = ScoringModes(2);
    const std::string path = WriteMessage("spam", "offer");
    EXPECT_EQ(TrainFile(true, path).status, B_BAD_VALUE);
    EXPECT_STREQ(m_ErrorText, "Unknown scoring mode specified in settings");
    ExpectTotals(0, 1);
    ExpectWord("offer", 0, 0, 1);
    EXPECT_EQ(RawAttribute(path, kClassification), ClassValue("Spam"));
    EXPECT_EQ(RawAttribute(path, g_AttributeNameSpamRatio), "(missing)");
}

// Totals of 3 and 5 give the serial number 8 and become 2 and 6. The word known moves one count
// from genuine to spam; spammy has no genuine count to lose and just gains; fresh is new and
// starts with one spam message.
TEST_F(TrainingTest, ReclassifyingMovesTheMessageBetweenTheClasses) {
    SetTotals(3, 5);
    AddWord("known", 2, 2, 0);
    AddWord("spammy", 4, 0, 1);
    const std::string path = ClassifiedMessage("known spammy fresh", "Genuine");

    const Outcome outcome = TrainFile(true, path);
    ASSERT_EQ(outcome.status, B_OK) << m_ErrorText;
    EXPECT_EQ(outcome.notes, "Note: Changing existing classification of file \"" + path +
                                 "\" from Genuine to Spam.\n");
    ExpectTotals(2, 6);
    // The serial number is the sum before the move, which the move keeps.
    ExpectWord("known", 8, 1, 1);
    ExpectWord("spammy", 8, 0, 2);
    ExpectWord("fresh", 8, 0, 1);
    EXPECT_EQ(RawAttribute(path, kClassification), ClassValue("Spam"));
}

// The file is marked as spam although the spam total and the word's spam count are both 0. Taking
// one from these unsigned numbers would give 0xFFFFFFFF, so they stay at 0 while the genuine side
// still gains.
TEST_F(TrainingTest, ReclassifyingNeverTakesATotalOrCountBelowZero) {
    SetTotals(4, 0);
    AddWord("word", 1, 3, 0);
    const std::string path = ClassifiedMessage("word", "Spam");
    ASSERT_EQ(TrainFile(false, path).status, B_OK) << m_ErrorText;
    ExpectTotals(5, 0);
    ExpectWord("word", 4, 4, 0);
    EXPECT_EQ(RawAttribute(path, kClassification), ClassValue("Genuine"));
}

TEST_F(TrainingTest, AFileAlreadyClassifiedAsRequestedIsSkippedButEvaluated) {
    SetTotals(1, 1);
    AddWord("offer", 0, 0, 1);
    m_App->m_DatabaseHasChanged = false;
    // The lower-case value is still recognized as the class Spam, and finding it unchanged below
    // shows that a skipped file isn't marked anew.
    const std::string path = ClassifiedMessage("offer", "spam");

    const Outcome outcome = TrainFile(true, path);
    // A skip is a success that still fills the error text, so the status tells whether a training
    // failed, not an empty m_ErrorText.
    EXPECT_EQ(outcome.status, B_OK);
    const std::string note =
        "Ignoring file \"" + path + "\" since it seems to have already been classified as Spam.";
    EXPECT_EQ(outcome.notes, "Note: " + note + "\n");
    EXPECT_EQ(std::string(m_ErrorText), note);
    ExpectTotals(1, 1);
    ExpectWord("offer", 0, 0, 1);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
    EXPECT_EQ(RawAttribute(path, kClassification), ClassValue("spam"));
    EXPECT_EQ(RawAttribute(path, g_AttributeNameSpamRatio).substr(0, 4), "FLOT");
}

TEST_F(TrainingTest, IgnoringPreviousClassificationsCountsTheFileAgain) {
    SetTotals(1, 1);
    AddWord("offer", 0, 0, 1);
    m_App->m_IgnorePreviousClassification = true;
    const std::string path = ClassifiedMessage("offer", "spam");

    // The mark "spam" would otherwise stop this training. Here the message counts a second time at
    // sum 2, nothing is taken from the genuine total, and the mark is rewritten as "Spam".
    ExpectCountedAndMarked(TrainFile(true, path), path, true);
    ExpectTotals(1, 2);
    ExpectWord("offer", 2, 0, 2);
}

// Any attribute of that name that names no class is replaced: another text,
// a value of another type, or one this program did not write.
TEST_F(TrainingTest, AnUnknownClassificationIsReplaced) {
    for (const std::string& value :
         {ClassValue("Junk"), TypedValue("LONG", std::string("\1\0\0\0", 4)), std::string("x")}) {
        SCOPED_TRACE(value);
        // Seeded anew for each value, because the round before raised the counts. With no known
        // former class nothing is subtracted, so the spam side stays as it was.
        SetTotals(2, 2);
        AddWord("offer", 0, 1, 1);
        const std::string path = WriteMessage("message", "offer");
        SetRawAttribute(path, kClassification, value);
        ExpectCountedAndMarked(TrainFile(false, path), path, false);
        ExpectTotals(3, 2);
        ExpectWord("offer", 4, 2, 1);
    }
}

// The limit is a sum of 0xFFFFFFF0: the first case is one below it and is taken, the second
// reaches it and is refused. The sum matters because it is stored as a 32-bit age.
TEST_F(TrainingTest, TheDatabaseTakesMessagesUntilTheirSumReachesTheLimit) {
    struct Case {
        uint32 genuine;
        uint32 spam;
        status_t expected;
    };
    const Case cases[] = {
        {0x7FFFFFFF, 0x7FFFFFF0, B_OK}, // sum 0xFFFFFFEF
        {0x7FFFFFFF, 0x7FFFFFF1, B_NO_MEMORY}, {0, 0xFFFFFFF0, B_NO_MEMORY},
        {0x80000000, 0x80000000, B_NO_MEMORY}, // the 32-bit sum would wrap to 0
        {0xFFFFFFFF, 0xFFFFFFFF, B_NO_MEMORY},
    };
    for (const Case& test : cases) {
        SetTotals(test.genuine, test.spam);
        m_App->m_WordMap.Clear();
        m_App->m_WordCount = 0;
        m_App->m_DatabaseHasChanged = false;
        // The cast widens before the addition, so twice 0x80000000 gives 4294967296 in the
        // expected message as well, not 0.
        const unsigned long long sum = (unsigned long long)test.genuine + test.spam;

        EXPECT_EQ(TrainString(true, "word").status, test.expected) << sum;
        if (test.expected == B_OK) {
            ExpectTotals(test.genuine, test.spam + 1);
            ExpectWord("word", uint32(sum), 0, 1);
        } else {
            EXPECT_EQ(std::string(m_ErrorText),
                      "The database is full!  There are " + std::to_string(sum) +
                          " messages in it and we can't add any more without overflowing the "
                          "maximum integer representation in 32 bits");
            ExpectTotals(test.genuine, test.spam);
            EXPECT_TRUE(m_App->m_WordMap.empty());
            EXPECT_FALSE(m_App->m_DatabaseHasChanged);
        }
    }
}

// One more would wrap 0xFFFFFFFF to 0 and erase what is known of the word. The count stays put,
// while the training succeeds and sets the age to 2.
TEST_F(TrainingTest, CountsStopAtTheLargestValue) {
    SetTotals(1, 1);
    AddWord("full", 0, 0, 0xFFFFFFFF);
    ASSERT_EQ(TrainString(true, "full").status, B_OK) << m_ErrorText;
    ExpectWord("full", 2, 0, 0xFFFFFFFF);
}

TEST_F(TrainingTest, FailuresLeaveTheDatabaseAndTheFileUnchanged) {
    SetTotals(1, 1);
    AddWord("offer", 0, 0, 1);
    m_App->m_DatabaseHasChanged = false;

    const std::string missing = m_Home.Path("missing");
    EXPECT_EQ(TrainFile(true, missing).status, B_ENTRY_NOT_FOUND);
    EXPECT_EQ(std::string(m_ErrorText), "Unable to open file \"" + missing + "\" for reading");

    // Trailing periods are cut from words, so this text has none, and the file must end up neither
    // marked nor rated.
    const std::string empty = WriteMessage("empty", "...");
    EXPECT_EQ(TrainFile(true, empty).status, B_ENOMSG);
    EXPECT_EQ(std::string(m_ErrorText), "No words were found in \"" + empty + "\"");
    EXPECT_TRUE(AttributeNames(empty).empty());

    // The note of a re-classification comes before the words are read.
    const std::string classified = ClassifiedMessage("", "Genuine");
    const Outcome outcome = TrainFile(true, classified);
    EXPECT_EQ(outcome.status, B_ENOMSG);
    EXPECT_NE(outcome.notes.find("Changing existing classification"), std::string::npos);
    EXPECT_EQ(RawAttribute(classified, kClassification), ClassValue("Genuine"));

    ExpectTotals(1, 1);
    ExpectWord("offer", 0, 0, 1);
    EXPECT_EQ(m_App->m_WordMap.size(), 1u);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

} // namespace
