// Splitting mbox files: where a message begins, what of the From_ lines and
// the separating empty lines is left out, the unquoting of ">From " lines,
// and the files that are no mbox.
#include "MboxReader.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Messages = std::vector<std::pair<uint64_t, std::string>>;

// What one pass over a file gave. ReadAll adds to both lists in the same step, so tooLarge[i]
// belongs to messages[i].
struct Read {
    Messages messages;
    status_t end = B_OK; // what Next gave after the last message
    std::vector<bool> tooLarge;
};

Read ReadAll(const std::string& bytes, size_t limit = 1 << 20) {
    Read read;
    // fmemopen cannot open an empty buffer.
    std::string copy = bytes;
    // The stream reads straight from the buffer it is given, and fmemopen wants it writable, so
    // the const bytes are copied into a local string that lives until after fclose. /dev/null
    // stands in for the empty file and ends at once.
    FILE* stream =
        bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
    client::MboxReader reader(stream, limit);
    client::MboxMessage message;
    // Whatever is not B_OK ends the loop and stays in read.end, where the tests tell the normal
    // end, B_ENTRY_NOT_FOUND, from B_BAD_DATA.
    while ((read.end = reader.Next(&message)) == B_OK) {
        read.messages.emplace_back(message.offset, message.text);
        read.tooLarge.push_back(message.tooLarge);
    }
    fclose(stream);
    return read;
}

TEST(MboxReaderTest, SplitsAtFromLinesAfterEmptyLines) {
    const struct {
        const char* name;
        std::string bytes;
        Messages messages;
    } cases[] = {
        {"one message",
         "From a@b Mon Jan 1 00:00:00 2024\nSubject: one\n\nbody\n",
         {{0, "Subject: one\n\nbody\n"}}},
        {"two, separated by an empty line",
         "From a\nSubject: one\n\nbody\n\nFrom b\nSubject: two\n\nmore\n\n",
         {{0, "Subject: one\n\nbody\n"}, {27, "Subject: two\n\nmore\n"}}},
        {"a From inside a paragraph is text",
         "From a\nS: x\n\nline\nFrom here on\n",
         {{0, "S: x\n\nline\nFrom here on\n"}}},
        {"From_ right after a From_ line is text", "From a\nFrom b\n", {{0, "From b\n"}}},
        {"quoted From lines lose one >",
         "From a\nS: x\n\n>From me\n>>From you\n>>>From\n>From\n> From x\n",
         {{0, "S: x\n\nFrom me\n>From you\n>>>From\n>From\n> From x\n"}}},
        {"CR LF lines",
         "From a\r\nS: one\r\n\r\nbody\r\n\r\nFrom b\r\nS: two\r\n\r\n>From x\r\n",
         {{0, "S: one\r\n\r\nbody\r\n"}, {26, "S: two\r\n\r\nFrom x\r\n"}}},
        {"no final newline", "From a\nS: x\n\nlast words", {{0, "S: x\n\nlast words"}}},
        {"two empty lines keep one",
         "From a\nS: x\n\nbody\n\n\nFrom b\nS: y\n",
         {{0, "S: x\n\nbody\n\n"}, {20, "S: y\n"}}},
        {"an empty message", "From a\n\nFrom b\nS: y\n", {{0, ""}, {8, "S: y\n"}}},
        {"NUL bytes are text",
         std::string("From a\nS: x\n\nA\0B\n", 17),
         {{0, std::string("S: x\n\nA\0B\n", 10)}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadAll(c.bytes);
        EXPECT_EQ(read.end, B_ENTRY_NOT_FOUND);
        EXPECT_EQ(read.messages, c.messages);
    }
}

TEST(MboxReaderTest, RefusesWhatDoesNotBeginWithAFromLine) {
    // The list holds C strings, so each pass makes a std::string of its own. An empty line before
    // the From_ line, a small f and a "From" without its blank are all enough for a refusal.
    for (const std::string bytes :
         {"Subject: x\n\nFrom a\nbody\n", "\nFrom a\n", ">From a\n", "from a\n", "From"}) {
        const Read read = ReadAll(bytes);
        EXPECT_EQ(read.end, B_BAD_DATA) << bytes;
        EXPECT_TRUE(read.messages.empty()) << bytes;
    }
}

// A message over the limit comes without its text, and the ones after it
// as usual.
TEST(MboxReaderTest, AMessageOverTheLimitIsMarkedAndSkipped) {
    // The middle message has 104 bytes of text: "S: ", a hundred x and the newline.
    const std::string bytes =
        "From a\nS: small\n\nFrom b\nS: " + std::string(100, 'x') + "\n\nFrom c\nS: fits exactly\n";
    // "S: fits exactly\n" is 16 bytes long, so a text of just the limit is still accepted.
    const Read read = ReadAll(bytes, 16);
    EXPECT_EQ(read.end, B_ENTRY_NOT_FOUND);
    ASSERT_EQ(read.messages.size(), 3u);
    EXPECT_EQ(read.messages[0].second, "S: small\n");
    // ReadAll passes the same MboxMessage to each call of Next, so this also shows that the text
    // of the message before is not left in it. The false that ends the list below shows the same
    // for the flag.
    EXPECT_EQ(read.messages[1].second, "");
    EXPECT_EQ(read.messages[2].second, "S: fits exactly\n");
    EXPECT_EQ(read.tooLarge, (std::vector<bool>{false, true, false}));
}

} // namespace
