// The training memory's file: what it gives back, for which database, the
// lines it does not take, a line cut short by a crash, and many clients
// appending at once.
#include "TrainingMemory.h"

#include "Sha256.h"
#include "TestEnvironment.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using client::Sha256;
using client::TrainingMemory;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Only the text of this path matters. The records carry its SHA-256 digest, as the second test
// builds them, so no such database has to exist.
const std::string kDatabase = "/home/me/.config/Chaffwick/Chaffwick Database";

// Gives each number its own digest of 64 hex digits, the form in which a record names its message.
std::string Digest(int message) {
    return Sha256::HexDigest("message " + std::to_string(message));
}

TEST(TrainingMemoryTest, GivesBackTheLastClassOfEachMessageForItsDatabase) {
    testing_support::TemporaryHome home;
    std::string path;
    // DefaultPath makes the folder as well as naming the file: the stat below finds it before any
    // TrainingMemory exists.
    ASSERT_EQ(TrainingMemory::DefaultPath(&path), B_OK);
    EXPECT_EQ(path, home.StateDir() + "/chaffwick/trained-messages");
    struct stat folder = {};
    ASSERT_EQ(stat((home.StateDir() + "/chaffwick").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    {
        TrainingMemory memory(path);
        ASSERT_EQ(memory.Load(kDatabase), B_OK); // no file yet
        // Find gives an optional class, so two checks that look alike differ. EXPECT_FALSE asks
        // that nothing is remembered, while EXPECT_EQ with false asks for a record that says
        // genuine.
        EXPECT_FALSE(memory.Find(Digest(1)));
        ASSERT_EQ(memory.Remember(Digest(1), true), B_OK);
        ASSERT_EQ(memory.Remember(Digest(2), true), B_OK);
        // The same message in the other class: the later record wins, at once in this object and
        // again after the file is loaded below.
        ASSERT_EQ(memory.Remember(Digest(2), false), B_OK);
        EXPECT_EQ(memory.Find(Digest(2)), false);
        TrainingMemory other(path);
        ASSERT_EQ(other.Load("/elsewhere/Database"), B_OK);
        ASSERT_EQ(other.Remember(Digest(3), true), B_OK);
    }
    struct stat file = {};
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // A digest of 64 characters, a tab, "Spam" and another tab make the 70 that are compared. The
    // database's digest follows them.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 70), Digest(1) + "\tSpam\t");

    TrainingMemory memory(path);
    ASSERT_EQ(memory.Load(kDatabase), B_OK);
    EXPECT_EQ(memory.Find(Digest(1)), true);
    EXPECT_EQ(memory.Find(Digest(2)), false);
    EXPECT_FALSE(memory.Find(Digest(3))); // another database's
    // A second Load on the same object replaces what it held, so message 1 of the first database
    // is no longer found.
    ASSERT_EQ(memory.Load("/elsewhere/Database"), B_OK);
    EXPECT_EQ(memory.Find(Digest(3)), true);
    EXPECT_FALSE(memory.Find(Digest(1)));
}

TEST(TrainingMemoryTest, IgnoresLinesThatAreNoRecordAndEndsOneCutShort) {
    testing_support::TemporaryHome home;
    const std::string path = home.Path("memory");
    const std::string database = Sha256::HexDigest(kDatabase);
    const std::string good = Digest(1) + "\tGenuine\t" + database + "\n";
    // Each bad line breaks the form of a record in one way, with a message number of its own, so
    // that the loop below can name the line that was wrongly taken. The good record comes first
    // and has to survive all that follows it.
    WriteWholeFile(path, good +
                             // not records:
                             Digest(2) + "\tspam\t" + database + "\n" +                // class case
                             Digest(3).substr(1) + "\tSpam\t" + database + "\n" +      // short
                             Digest(4) + "X\tSpam\t" + database + "\n" +               // long
                             Digest(5) + "\tSpam\t" + database + "\textra\n" +         // more
                             std::string(100000, 'f') + "\tSpam\t" + database + "\n" + // huge
                             std::string("\0\t\n", 3) +
                             // cut short by a crash, without its newline:
                             Digest(6) + "\tSpam\t" + database.substr(0, 20));
    TrainingMemory memory(path);
    ASSERT_EQ(memory.Load(kDatabase), B_OK);
    EXPECT_EQ(memory.Find(Digest(1)), false);
    for (int message = 2; message <= 6; message++)
        EXPECT_FALSE(memory.Find(Digest(message))) << message;
    // The next line starts on a line of its own, and the cut one stays
    // ignored.
    ASSERT_EQ(memory.Remember(Digest(7), true), B_OK);
    const std::string content = ReadWholeFile(path);
    // The leading newline ends the line that was cut short. Without it the new record would be
    // joined to the remains of message 6, and message 7 would be lost as well.
    const std::string added = "\n" + Digest(7) + "\tSpam\t" + database + "\n";
    // Were the file shorter than the expected end, the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GT(content.size(), added.size());
    EXPECT_EQ(content.substr(content.size() - added.size()), added);
    TrainingMemory again(path);
    ASSERT_EQ(again.Load(kDatabase), B_OK);
    EXPECT_EQ(again.Find(Digest(7)), true);
    EXPECT_FALSE(again.Find(Digest(6)));
}

TEST(TrainingMemoryTest, ClientsAppendingAtOnceLoseNoLine) {
    testing_support::TemporaryHome home;
    const std::string path = home.Path("memory");
    constexpr int kClients = 8;
    constexpr int kLines = 200;
    std::vector<pid_t> children;
    for (int client = 0; client < kClients; client++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child opens the file through an object of its own, as separate clients would,
            // so they meet only in the file. Client 1 writes messages 200 to 399, and no two
            // children share a number.
            TrainingMemory memory(path);
            bool ok = memory.Load(kDatabase) == B_OK;
            for (int line = 0; line < kLines && ok; line++)
                ok = memory.Remember(Digest(client * kLines + line), line % 2 == 0) == B_OK;
            // _exit runs no destructors and no exit handlers, so the child does not clean up its
            // copy of home while the others still write there, nor does it go on with the parent's
            // tests.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // All children have to be done before the file is loaded, or records still to be written would
    // look lost.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TrainingMemory memory(path);
    ASSERT_EQ(memory.Load(kDatabase), B_OK);
    // Even lines were stored as spam and odd ones as genuine. A lost record gives an empty
    // optional, which equals neither true nor false, so each of the 1600 messages has to be there
    // with its own class.
    for (int message = 0; message < kClients * kLines; message++)
        ASSERT_EQ(memory.Find(Digest(message)), message % kLines % 2 == 0) << message;
}

} // namespace
