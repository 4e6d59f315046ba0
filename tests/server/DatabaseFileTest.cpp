/*
 * Checks how the word database is read from its text file and written back to it. Tests build file
 * contents from DatabaseHeader and word lines, load them into the application object's store and
 * turn the store into plain tuples with Rows, to compare with a table or with ReferenceRows, a
 * second and simpler reader. Saving is compared byte for byte, and a round trip joins both
 * directions. A load starts by emptying the store, so one test can run many loads in a row. The
 * remaining tests cover error texts, files that are not regular, random bytes and when the "if
 * needed" calls touch the file.
 */
#include "DatabaseTestFixture.h"

#include <Node.h>
#include <NodeInfo.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {

using WordRow = std::tuple<std::string, uint32, uint32, uint32>;

// Keeps the order in which the store hands out its words, so comparing the result also checks the
// sorting.
std::vector<WordRow> Rows(const WordStore& words) {
    std::vector<WordRow> rows;
    for (const auto& [word, statistics] : words)
        rows.emplace_back(word, statistics.age, statistics.genuineCount, statistics.spamCount);
    return rows;
}

// Empty pieces between separators are kept, but a separator at the very end adds no empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    for (std::string piece; std::getline(stream, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

// Whether text has the shape: '#' stands for a digit, '_' for a digit or a
// space, '^' for a capital and '~' for a small letter; the rest is literal.
bool HasShape(const std::string& text, const std::string& shape) {
    // The loop indexes both strings with one counter, so the lengths have to agree first.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); i++) {
        // isdigit() and its relatives are undefined for negative values other than EOF, which a
        // plain char above 0x7F could give.
        const unsigned char c = text[i];
        const bool fits = shape[i] == '#'   ? isdigit(c)
                          : shape[i] == '_' ? isdigit(c) || c == ' '
                          : shape[i] == '^' ? isupper(c)
                          : shape[i] == '~' ? islower(c)
                                            : c == shape[i];
        if (!fits)
            return false;
    }
    return true;
}

// The text ends with a line feed, as ctime_r() writes it. The returned string is a copy, so the
// local buffer may go.
std::string CTime(time_t moment) {
    char text[64];
    return ctime_r(&moment, text);
}

// The words of a database file after its two header lines as fgets() with a
// 10,240-byte buffer and the C string functions read them; none when a word
// comes twice.
std::vector<WordRow> ReferenceRows(const std::string& path) {
    // std::string compares its characters as unsigned bytes, so the map puts high bytes after
    // ASCII, the order in which the store's rows are expected.
    std::map<std::string, StatisticsStruct> words;
    FILE* file = fopen(path.c_str(), "rb");
    char line[10240];
    // strtoll() skips leading blanks, stops at the first character that does not fit and clamps to
    // 64 bits; the casts then keep the low 32 bits. So "-1" becomes 4294967295, and so does a
    // number too large for 64 bits.
    const auto number = [](const char* text) { return uint32(uint64(strtoll(text, nullptr, 10))); };
    for (int lineNumber = 0; fgets(line, sizeof line, file) != nullptr; lineNumber++) {
        // The count is of pieces that fgets() returned, not of lines. Both header lines fit the
        // buffer, so they are pieces 0 and 1.
        if (lineNumber < 2)
            continue;
        // strlen() stops at the first NUL, so whatever follows it in the piece, the line feed
        // included, goes unseen. A length of 0 is possible and must not index before the buffer.
        const size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\n')
            line[length - 1] = '\0';
        const char* fields[4];
        char* next = line;
        // Cuts the line in place by putting a NUL over each tab. A field that the line does not
        // reach becomes "", which reads as the number 0. For "w, 1, 2, 3, junk" with tabs between,
        // the fourth tab ends the last field and "junk" is never looked at.
        for (const char*& field : fields) {
            field = next != nullptr ? next : "";
            char* tab = next != nullptr ? strchr(next, '\t') : nullptr;
            if (tab != nullptr)
                *tab = '\0';
            next = tab != nullptr ? tab + 1 : nullptr;
        }
        const StatisticsStruct statistics{number(fields[1]), number(fields[2]), number(fields[3])};
        const size_t wordLength = strlen(fields[0]);
        if (wordLength == 0 || wordLength > 50 ||
            (statistics.genuineCount == 0 && statistics.spamCount == 0))
            continue;
        // A refused insertion means a duplicate. Reading ends and the result is emptied, as the
        // load under test does with its store.
        if (!words.emplace(fields[0], statistics).second) {
            words.clear();
            break;
        }
    }
    fclose(file);
    std::vector<WordRow> rows;
    for (const auto& [word, statistics] : words)
        rows.emplace_back(word, statistics.age, statistics.genuineCount, statistics.spamCount);
    return rows;
}

// A file's content with the state expected after loading it: the status, the words in store order,
// both message totals and the oldest age.
struct LoadCase {
    const char* what;
    std::string content;
    status_t status;
    std::vector<WordRow> words;
    uint32 genuine;
    uint32 spam;
    // Stays at 0xFFFFFFFF when no word was kept.
    uint32 oldestAge;
};

const std::string kWord50(50, 'w');
const std::string kWord51(51, 'v');

// In the case about 64-bit numbers, 4294967297 is 2^32 + 1 and leaves 1, while 4294967296 leaves
// 0; "wrap" survives through its spam count of 1. The 23-digit numbers clamp first: the positive
// one to 2^63 - 1, whose low half is 0xFFFFFFFF, the negative one to -2^63, whose low half is 0.
// In the failing cases, a bad totals line keeps a genuine total already read, whereas a duplicate
// word sets both totals back to 0.
const LoadCase kLoadCases[] = {
    {"a later version of the header is accepted",
     "Spam Database File V9, whatever follows\nClassifications and total messages:\tGenuine\t2\t"
     "Spam\t3\nword\t1\t1\t0\n",
     B_OK,
     {{"word", 1, 1, 0}},
     2,
     3,
     1},
    {"only the two header lines", DatabaseHeader(7, 8), B_OK, {}, 7, 8, 0xFFFFFFFF},
    {"totals label compared on 15 characters, line without line feed",
     "Spam Database File\nClassificationsXYZ\tGenuine\t1\tSpam\t2",
     B_OK,
     {},
     1,
     2,
     0xFFFFFFFF},
    {"a 50-byte word is kept, a 51-byte word skipped",
     DatabaseHeader() + kWord50 + "\t4\t1\t1\n" + kWord51 + "\t2\t1\t1\n",
     B_OK,
     {{kWord50, 4, 1, 1}},
     0,
     0,
     4},
    {"empty words, lines without counts and zero counts are skipped",
     DatabaseHeader() + "\t1\t2\t3\nlonely\nzero\t0\t0\t0\nkept\t9\t0\t1\n",
     B_OK,
     {{"kept", 9, 0, 1}},
     0,
     0,
     9},
    {"fields after the fourth tab are ignored",
     DatabaseHeader() + "w\t1\t2\t3\tjunk\t4\n",
     B_OK,
     {{"w", 1, 2, 3}},
     0,
     0,
     1},
    {"numbers are read as 64-bit integers and kept as their low 32 bits",
     DatabaseHeader() +
         "lead\t  +12\t7abc\t1\nneg\t-1\t1\t0\nwrap\t4294967297\t4294967296\t1\n"
         "huge\t99999999999999999999999\t1\t-99999999999999999999999\ntext\tabc\tx1\t2\n",
     B_OK,
     {{"huge", 0xFFFFFFFF, 1, 0},
      {"lead", 12, 7, 1},
      {"neg", 0xFFFFFFFF, 1, 0},
      {"text", 0, 0, 2},
      {"wrap", 1, 0, 1}},
     0,
     0,
     0},
    {"lines out of order and a carriage return",
     DatabaseHeader(1, 1) + "b\t5\t1\t0\na\t2\t0\t1\r\n",
     B_OK,
     {{"a", 2, 0, 1}, {"b", 5, 1, 0}},
     1,
     1,
     2},
    {"an empty file", "", B_ERROR, {}, 0, 0, 0xFFFFFFFF},
    {"a header in the wrong case",
     "spam database file V1\n" + DatabaseHeader().substr(DatabaseHeader().find('\n') + 1),
     B_ERROR,
     {},
     0,
     0,
     0xFFFFFFFF},
    {"the header line alone", "Spam Database File V1\n", B_BAD_VALUE, {}, 0, 0, 0xFFFFFFFF},
    {"a short totals label",
     "Spam Database File\nClassification\tGenuine\t1\tSpam\t2\n",
     B_BAD_VALUE,
     {},
     0,
     0,
     0xFFFFFFFF},
    {"Genuine in the wrong case",
     "Spam Database File\nClassifications\tgenuine\t1\tSpam\t2\n",
     B_BAD_VALUE,
     {},
     0,
     0,
     0xFFFFFFFF},
    {"Spam misspelt: the genuine total read before is kept",
     "Spam Database File\nClassifications\tGenuine\t6\tSpam \t2\nword\t1\t1\t1\n",
     B_BAD_VALUE,
     {},
     6,
     0,
     0xFFFFFFFF},
    {"a totals line that stops after the genuine total",
     "Spam Database File\nClassifications\tGenuine\t6\n",
     B_BAD_VALUE,
     {},
     6,
     0,
     0xFFFFFFFF},
    {"a duplicate word leaves the store empty",
     DatabaseHeader(3, 4) + "one\t1\t1\t0\ntwice\t2\t0\t1\ntwice\t3\t1\t1\nlater\t0\t1\t1\n",
     B_BAD_VALUE,
     {},
     0,
     0,
     0xFFFFFFFF},
};

} // namespace

TEST_F(DatabaseTest, LoadFollowsTheReadingRules) {
    for (const LoadCase& test : kLoadCases) {
        SCOPED_TRACE(test.what);
        WriteDatabase(test.content);
        AddWord("stale", 0, 1, 1); // a load starts from an empty store
        EXPECT_EQ(Load(), test.status) << m_ErrorText;
        EXPECT_EQ(Rows(m_App->m_WordMap), test.words);
        EXPECT_EQ(m_App->m_WordCount, test.words.size());
        EXPECT_EQ(m_App->m_TotalGenuineMessages, test.genuine);
        EXPECT_EQ(m_App->m_TotalSpamMessages, test.spam);
        // The oldest age is the smallest among the words that were kept. Skipped lines do not
        // count: the 51-byte word of age 2 leaves it at 4.
        EXPECT_EQ(m_App->m_OldestAge, test.oldestAge);
        // Adding the stale word marked the store as changed. The load must clear that mark even
        // when it fails, or a later save would replace the file with a partial or empty store.
        EXPECT_FALSE(m_App->m_DatabaseHasChanged);
    }
}

TEST_F(DatabaseTest, LoadFailuresExplainThemselves) {
    const std::string path = DatabasePath();
    const struct {
        std::string content;
        status_t status;
        std::string text;
    } cases[] = {
        {"Spam Database Fil\n", B_ERROR,
         "Can't read first line of database file \"" + path +
             "\", expected it to start with \"Spam Database File\""},
        {"Spam Database File\nClassifications\tGenuine\t1\n", B_BAD_VALUE,
         "Can't read second line of database file \"" + path +
             "\", expected it to list classifications Genuine and Spam along with their totals"},
        {DatabaseHeader() + "twice\t1\t1\t1\ntwice\t1\t1\t1\n", B_BAD_VALUE,
         "Error while inserting word \"twice\" from database \"" + path +
             "\", perhaps it is a duplicate"},
    };
    for (const auto& test : cases) {
        WriteDatabase(test.content);
        EXPECT_EQ(Load(), test.status);
        EXPECT_EQ(std::string(m_ErrorText), test.text);
    }

    unlink(path.c_str());
    // The stale word must go although the file cannot even be opened.
    AddWord("stale", 0, 1, 1);
    EXPECT_EQ(Load(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(std::string(m_ErrorText), "Can't open database file \"" + path + "\" for reading");
    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}

TEST_F(DatabaseTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkdir(DatabasePath().c_str(), 0755), 0);
    EXPECT_EQ(Load(), B_IS_A_DIRECTORY);
    EXPECT_EQ(std::string(m_ErrorText),
              "Can't open database file \"" + DatabasePath() + "\" for reading");
    // Frees the name for the pipe.
    rmdir(DatabasePath().c_str());

    // A pipe without a writer would block the open, a device never end.
    ASSERT_EQ(mkfifo(DatabasePath().c_str(), 0644), 0);
    EXPECT_EQ(Load(), B_BAD_TYPE);
    unlink(DatabasePath().c_str());
    // A load that did not check the type would find neither a line feed nor an end here.
    m_App->m_DatabaseFileName = "/dev/zero";
    EXPECT_EQ(Load(), B_BAD_TYPE);
}

TEST_F(DatabaseTest, LoadIfNeededReadsOnlyWhileTheStoreHasNoWords) {
    // Totals without words: the next call must read again, because the number of words decides and
    // not the totals.
    WriteDatabase(DatabaseHeader(1, 2));
    EXPECT_EQ(m_App->LoadDatabaseIfNeeded(m_ErrorText), B_OK);
    EXPECT_EQ(m_App->m_TotalSpamMessages, 2u);
    // A database without words is read again every time.
    WriteDatabase(DatabaseHeader(1, 5) + "word\t1\t1\t1\n");
    EXPECT_EQ(m_App->LoadDatabaseIfNeeded(m_ErrorText), B_OK);
    EXPECT_EQ(m_App->m_TotalSpamMessages, 5u);
    EXPECT_EQ(m_App->m_WordCount, 1u);

    // Once it has words the file is not read again.
    WriteDatabase("not a database");
    // Reading this content would fail, so B_OK shows that the file was left alone.
    EXPECT_EQ(m_App->LoadDatabaseIfNeeded(m_ErrorText), B_OK);
    EXPECT_EQ(m_App->m_WordCount, 1u);
}

TEST_F(DatabaseTest, AFailedWordLoadIsReportedAgainAndNeverSavedOverTheFile) {
    // Two good lines come before the duplicate and one after it, so a store that kept a part of
    // the file would show.
    const std::string content =
        DatabaseHeader(3, 4) + "a\t1\t1\t0\nb\t1\t1\t0\nb\t1\t0\t1\nc\t1\t1\t1\n";
    WriteDatabase(content);
    EXPECT_EQ(m_App->LoadDatabaseIfNeeded(m_ErrorText), B_BAD_VALUE);
    // The failed load left no words, so the second call reads the file again and repeats the
    // error. B_OK here would pass off an empty store as the database.
    EXPECT_EQ(m_App->LoadDatabaseIfNeeded(m_ErrorText), B_BAD_VALUE);
    EXPECT_TRUE(m_App->m_WordMap.empty());
    EXPECT_EQ(m_App->SaveDatabaseIfNeeded(m_ErrorText), B_OK);
    // The end of the application object must not write the store either. The missing backup below
    // confirms that no save took place.
    DestroyApp();
    EXPECT_EQ(ReadDatabase(), content);
    EXPECT_FALSE(testing_support::FileExists(BackupPath(0)));
}

TEST_F(DatabaseTest, HostileBytesNeverCrashOrLeaveBadWords) {
    // A NUL ends the line as far as the reader can tell.
    WriteDatabase(DatabaseHeader() + "ab\0cd\t1\t2\t3\n"s + "\0\t1\t1\t1\n"s + "nul\t4\t2\0\t3\n"s +
                  "after\t5\t1\t1\n");
    // The first line reads as "ab" without counts and the second as an empty word, so both are
    // skipped. "nul" keeps its genuine count of 2 and has no spam count.
    EXPECT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_EQ(Rows(m_App->m_WordMap), (std::vector<WordRow>{{"after", 5, 1, 1}, {"nul", 4, 2, 0}}));

    // Lines longer than 10,239 bytes are read in pieces of that length.
    WriteDatabase(DatabaseHeader() + std::string(10239, 'x') + "word\t1\t2\t3\n" +
                  std::string(10238, 'y') + "zord\t1\t2\t3\n" + std::string(3000000, 'q'));
    // The 10239 x's fill one piece, and "word" starts the next. One y fewer lets the "z" into the
    // first piece, which leaves "ord". Pieces of x, y or q alone have no counts and are skipped.
    EXPECT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_EQ(Rows(m_App->m_WordMap), (std::vector<WordRow>{{"ord", 1, 2, 3}, {"word", 1, 2, 3}}));

    // The file is read in pieces of a megabyte: a line across the end of a
    // piece is read whole, and the last line needs no line feed.
    std::string content = DatabaseHeader();
    // The filler may repeat its word because lines with zero counts are skipped before they could
    // be duplicates.
    while (content.size() < (1u << 20) - 100)
        content += "skip\t0\t0\t0\n";
    // Pads the content to 3 bytes short of a megabyte, the 7 being the length of the tabs, zeros
    // and line feed that follow. The first piece therefore ends after "acr", and "oss" opens the
    // second. The padding word has 80 to 90 letters and zero counts, so it is skipped too.
    content += std::string((1u << 20) - 3 - content.size() - 7, 'p') + "\t0\t0\t0\n";
    WriteDatabase(content + "across\t1\t2\t3\nlast\t4\t5\t6");
    EXPECT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_EQ(Rows(m_App->m_WordMap),
              (std::vector<WordRow>{{"across", 1, 2, 3}, {"last", 4, 5, 6}}));

    for (unsigned seed = 1; seed <= 4; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Half of the bytes come from this short list, which makes tabs, line feeds and numbers
        // frequent enough to form real fields.
        const char common[] = {'\0', '\t', '\n', '1', 'a', '-'};
        std::string bytes = DatabaseHeader(1, 1);
        for (int i = 0; i < 200000; i++)
            bytes += random() % 2 ? char(random() % 256) : common[random() % sizeof common];
        WriteDatabase(bytes);
        const status_t status = Load();
        // The header is valid, so the one failure allowed is a word that happens to come twice.
        EXPECT_TRUE(status == B_OK || status == B_BAD_VALUE) << m_ErrorText;
        EXPECT_EQ(m_App->m_WordCount, m_App->m_WordMap.size());
        if (status != B_OK) {
            EXPECT_TRUE(m_App->m_WordMap.empty());
        }
        for (const auto& [word, statistics] : m_App->m_WordMap) {
            EXPECT_GE(word.size(), 1u);
            EXPECT_LE(word.size(), 50u);
            // A word holding one of these bytes could not be written as a line and read back.
            EXPECT_EQ(word.find_first_of("\0\t\n"s), std::string::npos);
            EXPECT_TRUE(statistics.genuineCount != 0 || statistics.spamCount != 0);
            EXPECT_LE(m_App->m_OldestAge, statistics.age);
        }
    }
}

// Lines of a unique word and random pieces that the reading rules treat
// specially, long lines around the 10,239-byte cut and files over the 1 MB
// read size: read as the C library's line reading reads them.
TEST_F(DatabaseTest, LoadReadsLinesAsTheCLibraryDoes) {
    const std::string pieces[] = {
        "\t", "\t",  "\t", "0",  "1",        "12", " 7",   "+3",
        "-1", "\0"s, "\r", "x9", "\xC3\xA9", "L",  "1\t1", "99999999999999999999"};
    for (unsigned seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string content = DatabaseHeader();
        // Even seeds give files longer than two read pieces, odd seeds files that fit into one.
        const size_t size = seed % 2 == 0 ? 2500000 : 60000;
        for (int count = 0; content.size() < size; count++) {
            // Lengths from 10230 to 10249 fall on both sides of the cut at 10239.
            if (random() % 300 == 0)
                content += std::string(10230 + random() % 20, 'a');
            // The "z" closes the number: without it, "k1" followed by the piece "2" would equal
            // "k12" and end the load as a duplicate.
            content += "k" + std::to_string(count) + "z";
            for (unsigned piece = random() % 8; piece > 0; piece--)
                content += pieces[random() % std::size(pieces)];
            if (random() % 20 != 0)
                content += "\n";
        }
        WriteDatabase(content);
        const std::vector<WordRow> expected = ReferenceRows(DatabasePath());
        // Guards the comparison: a duplicate would empty the reference, and two empty lists would
        // agree without proving anything. The bounds are 60 and 2500 rows.
        EXPECT_GT(expected.size(), size / 1000);
        EXPECT_EQ(Load(), B_OK) << m_ErrorText;
        EXPECT_EQ(Rows(m_App->m_WordMap), expected);
    }
}

TEST_F(DatabaseTest, SaveWritesTheFormatByteForByte) {
    // The words are added out of order. Bytes above 0x7F must sort after "b", which a comparison
    // of signed characters would get wrong.
    const std::string highByteWord = "\xC8\xE9t\xE9";
    AddWord("b", 0, 0, 4294967295u);
    AddWord(highByteWord, 17, 1, 0);
    AddWord("ab", 2, 3, 4);
    AddWord("a", 4294967295u, 1, 1);
    m_App->m_TotalGenuineMessages = 12;
    // Above 2147483647, so formatting it as a signed number would show.
    m_App->m_TotalSpamMessages = 4000000000u;
    // A known mask that would let others read the file, so the 0600 checked below has to come from
    // the save itself.
    const mode_t oldMask = umask(022);
    const std::set<std::string> entriesBefore = HomeEntries();

    const time_t before = time(nullptr);
    ASSERT_EQ(Save(), B_OK) << m_ErrorText;
    const time_t after = time(nullptr);
    umask(oldMask);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);

    const std::string content = ReadDatabase();
    const size_t headerEnd = content.find('\n') + 1;
    const std::vector<std::string> header = Split(content.substr(0, headerEnd), '\t');
    // Splitting at tabs leaves the line feed on the last piece, where the text from CTime has one
    // too.
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[0], "Spam Database File V1 (word, age, genuine count, spam count)");
    EXPECT_EQ(header[1], "Written by ChaffwickServer " CHAFFWICK_REVISION);
    // The day takes '_' because a day below ten has a space in place of its first digit.
    EXPECT_TRUE(HasShape(header[2], "Compiled on ^~~ _# #### at ##:##:##")) << header[2];
    // The clock may move on to the next second during the save, so either reading is accepted.
    EXPECT_TRUE(header[3] == "This file saved on " + CTime(before) ||
                header[3] == "This file saved on " + CTime(after))
        << header[3];

    EXPECT_EQ(content.substr(headerEnd),
              "Classifications and total messages:\tGenuine\t12\tSpam\t4000000000\n"
              "a\t4294967295\t1\t1\n"
              "ab\t2\t3\t4\n"
              "b\t0\t0\t4294967295\n" +
                  highByteWord + "\t17\t1\t0\n");

    // A new, private file of the database type, with nothing else left
    // beside it but the lock of this copy.
    struct stat info;
    ASSERT_EQ(stat(DatabasePath().c_str(), &info), 0);
    // The mask drops the file type and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    BNode node(DatabasePath().c_str());
    BNodeInfo nodeInfo(&node);
    char type[B_MIME_TYPE_LENGTH] = {};
    EXPECT_EQ(nodeInfo.GetType(type), B_OK);
    EXPECT_STREQ(type, g_CWKDatabaseFileMIMEType);
    std::set<std::string> entriesAfter = entriesBefore;
    entriesAfter.insert("Database");
    entriesAfter.insert("Database.lock");
    EXPECT_EQ(HomeEntries(), entriesAfter);
}

TEST_F(DatabaseTest, SavedDatabaseLoadsBackUnchanged) {
    AddWord(std::string(50, 'L'), 8, 2, 0);
    AddWord("\xFF\x80", 3, 0, 9);
    AddWord("mid-word's.$", 5, 1, 1);
    m_App->m_TotalGenuineMessages = 5;
    m_App->m_TotalSpamMessages = 9;
    // Taken before the save and the load, because the load replaces the store's content.
    const std::vector<WordRow> saved = Rows(m_App->m_WordMap);
    ASSERT_EQ(m_App->SaveDatabaseIfNeeded(m_ErrorText), B_OK) << m_ErrorText;

    ASSERT_EQ(Load(), B_OK) << m_ErrorText;
    EXPECT_EQ(Rows(m_App->m_WordMap), saved);
    EXPECT_EQ(m_App->m_WordCount, 3u);
    EXPECT_EQ(m_App->m_TotalGenuineMessages, 5u);
    EXPECT_EQ(m_App->m_TotalSpamMessages, 9u);
    // The smallest of the ages 8, 3 and 5.
    EXPECT_EQ(m_App->m_OldestAge, 3u);
}

TEST_F(DatabaseTest, SaveIfNeededWritesOnlyAChangedStore) {
    AddWord("word", 0, 1, 0);
    // The store still has a word, so this shows that the mark decides about saving and not the
    // content.
    m_App->m_DatabaseHasChanged = false;
    EXPECT_EQ(m_App->SaveDatabaseIfNeeded(m_ErrorText), B_OK);
    EXPECT_FALSE(testing_support::FileExists(DatabasePath()));

    m_App->m_DatabaseHasChanged = true;
    EXPECT_EQ(m_App->SaveDatabaseIfNeeded(m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_NE(ReadDatabase().find("\nword\t0\t1\t0\n"), std::string::npos);
    EXPECT_FALSE(m_App->m_DatabaseHasChanged);
}
