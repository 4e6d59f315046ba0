// Everything a user can see of training and scoring stays the same, byte for
// byte, whatever is done to make it faster: for every tokenize mode the
// synthetic corpus is trained and scored from the command line in both
// scoring modes, and the printed lines, the saved database file and the
// attributes written to the message files are compared against digests
// taken from the program as it was before it was sped up.
//
// When a change is meant to alter what is printed or saved, the failing
// case prints its new digest and writes its whole transcript beside the
// test's temporary files, to be read and then taken into the table.
#include "AttributeReading.h"
#include "CommandLineSupport.h"
#include "MailCorpus.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr int kTrainingMessages = 40; // of each kind
constexpr int kEvaluatedMessages = 20;
constexpr int kEvaluatedStrings = 4; // of these, also scored as text
// Larger messages cannot be one command-line argument (Linux caps one at
// 128 KiB).
constexpr size_t kLargestStringArgument = 64 * 1024;

struct Expectation {
    const char* tokenizeMode;
    uint64_t digest;
};

// Taken from the program before its speed work; see the top comment.
constexpr Expectation kExpectations[] = {
    {"Whole", 0x288e2e93c0c794cc},
    {"PlainText", 0xee238bc144dc76a1},
    {"PlainTextAndHeader", 0x21abd2f6eb6524df},
    {"AnyText", 0x14749b9fd8755fd6},
    {"AnyTextAndHeader", 0x1b6dc5e3bd12a851},
    {"AllParts", 0xecebf6f9c0aa8c1d},
    {"AllPartsAndHeader", 0x41b34cf5a37dbd4e},
    {"JustHeader", 0xaa0749e41879e940},
};

// 64-bit FNV-1a: small, and the same on every machine.
uint64_t Digest(const std::string& bytes) {
    uint64_t value = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes)
        value = (value ^ byte) * 0x100000001b3ull;
    return value;
}

class OutputStabilityTest : public CommandLineEndToEndTest {
protected:
    // Runs a command line and takes its exit code and both streams, with the
    // home's path written as "HOME", into the transcript.
    void Record(const std::vector<std::string>& words) {
        const Run run = RunServerCommand(words);
        m_Transcript += "$ " + std::to_string(words.size()) + " words, exit " +
                        std::to_string(run.exitCode) + "\n" + WithoutHome(run.output) +
                        "--- errors\n" + WithoutHome(run.errors);
    }

    void RecordAttributes(const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            for (const char* name : {"MAIL:classification", "MAIL:ratio_spam"}) {
                const std::optional<std::string> value = testing_support::RawAttribute(path, name);
                m_Transcript += std::string(name) + "=" + (value ? Hex(*value) : "none") + "\n";
            }
    }

    std::string WithoutHome(std::string text) const {
        const std::string& home = m_Home.Root();
        for (size_t at = text.find(home); at != std::string::npos; at = text.find(home, at))
            text.replace(at, home.size(), "HOME");
        return text;
    }

    // The file's first line says when the program was built and the file
    // saved: only its first field is kept.
    static std::string WithoutDates(std::string database) {
        const size_t tab = database.find('\t');
        const size_t end = database.find('\n');
        if (tab < end && end != std::string::npos)
            database.erase(tab, end - tab);
        return database;
    }

    static std::string Hex(const std::string& bytes) {
        std::string hex;
        char pair[3];
        for (const unsigned char byte : bytes) {
            snprintf(pair, sizeof pair, "%02x", byte);
            hex += pair;
        }
        return hex;
    }

    // Writes the corpus's messages from seed on into files named
    // PREFIX-N.eml and returns their paths.
    std::vector<std::string> WriteMessages(const std::string& prefix, uint64_t seed, int count,
                                           bool spam) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; i++)
            paths.push_back(WriteMail(prefix + "-" + std::to_string(i) + ".eml",
                                      mail_corpus::GenerateLabelledMail(seed + uint64_t(i), spam)));
        return paths;
    }

    static std::vector<std::string> Command(std::vector<std::string> words,
                                            const std::vector<std::string>& paths) {
        words.insert(words.end(), paths.begin(), paths.end());
        return words;
    }

    std::string m_Transcript;
};

TEST_F(OutputStabilityTest, TrainingAndScoringPrintAndSaveWhatTheyAlwaysDid) {
    for (const Expectation& expectation : kExpectations) {
        SCOPED_TRACE(expectation.tokenizeMode);
        m_Transcript.clear();
        const std::string mode = expectation.tokenizeMode;
        // Fresh files for each mode: training and scoring mark them.
        const std::vector<std::string> spam =
            WriteMessages(mode + "-spam", 1000, kTrainingMessages, true);
        const std::vector<std::string> genuine =
            WriteMessages(mode + "-genuine", 2000, kTrainingMessages, false);
        std::vector<std::string> evaluated;
        for (int i = 0; i < kEvaluatedMessages; i++)
            evaluated.push_back(WriteMessages(mode + "-test-" + std::to_string(i),
                                              3000 + uint64_t(i), 1, i % 2 == 0)[0]);

        Record({"create", "DatabaseFile"});
        Record({"set", "TokenizeMode", mode});
        Record(Command({"set", "Spam"}, spam));
        Record(Command({"set", "Genuine"}, genuine));
        RecordAttributes(spam);
        RecordAttributes(genuine);
        for (const char* scoring : {"Robinson", "ChiSquared"}) {
            Record({"set", "ScoringMode", scoring});
            Record(Command({"set", "Evaluate"}, evaluated));
            RecordAttributes(evaluated);
            for (int i = 0; i < kEvaluatedStrings; i++) {
                const std::string text = testing_support::ReadWholeFile(evaluated[size_t(i)]);
                if (text.size() <= kLargestStringArgument)
                    Record({"set", "EvaluateString", text});
            }
        }
        Record({"count", "DatabaseFile"});
        m_Transcript += "database\n" + WithoutDates(testing_support::ReadWholeFile(
                                           m_Home.ConfigDir() + "/Chaffwick/Chaffwick Database"));

        const uint64_t digest = Digest(m_Transcript);
        if (digest != expectation.digest) {
            const std::string path =
                ::testing::TempDir() + "/chaffwick-output-stability-" + mode + ".txt";
            testing_support::WriteWholeFile(path, m_Transcript);
            ADD_FAILURE() << "digest " << std::hex << "0x" << digest << ", expected 0x"
                          << expectation.digest << "; transcript in " << path;
        }
    }
}

} // namespace
