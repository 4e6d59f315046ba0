/*
 * Runs chaffwick-maildaemon inside the fixture's home, sets up chains through its command line and
 * writes the message files and shell scripts that a run works on. The scripts leave their records
 * as files under the home, and the reading methods open those same files, so paths and formats
 * must change on both sides together. A typical test creates a chain, adds Quipster, sets a
 * sender, queues a message, runs send and then checks the queued file's text and attributes.
 */
#include "MailChainSupport.h"
#include "AttributeReading.h"

#include <Node.h>
#include <TypeConstants.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using testing_support::Int32Attribute;
using testing_support::RawAttribute;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// text as one word of a shell script, whatever it holds.
std::string ShellQuoted(const std::string& text) {
    // Nothing is special to the shell within single quotes except the quote itself, which is
    // closed, escaped and opened again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

MailEndToEndTest::MailEndToEndTest() {
    // Later calls of WriteFakeFortune write to the same path, so this value stays valid when a
    // test changes the fortune.
    m_FortuneProgram = WriteFakeFortune();
}

MailEndToEndTest::Run MailEndToEndTest::Daemon(const std::vector<std::string>& words,
                                               double timeoutSeconds) {
    std::vector<std::string> command{CHAFFWICK_MAILDAEMON_PATH};
    command.insert(command.end(), words.begin(), words.end());
    Run run;
    run.exitCode = RunToEnd(command, m_Home.Root(), timeoutSeconds, &run.output, &run.errors);
    return run;
}

std::string MailEndToEndTest::MustRun(const std::vector<std::string>& words) {
    const Run run = Daemon(words);
    std::string command;
    for (const std::string& word : words)
        command += " " + word;
    // The failure is recorded but the method still returns, so after a failed new-chain the caller
    // goes on with whatever was printed, perhaps an empty ID.
    EXPECT_EQ(run.exitCode, 0) << "chaffwick-maildaemon" << command << ": " << run.errors;
    // Without a newline, find gives npos and substr takes the whole output.
    return run.output.substr(0, run.output.find('\n'));
}

std::string MailEndToEndTest::NewOutboundChain(const std::string& name,
                                               const std::string& sourceFolder) {
    const std::string chain = MustRun({"new-chain", name});
    MustRun({"set-meta", chain, "path", sourceFolder});
    // Outbox must get index 0, so that a Quipster added next has index 1, which tests may write
    // out.
    EXPECT_EQ(MustRun({"add-filter", chain, "Outbox"}), "0");
    return chain;
}

void MailEndToEndTest::AddQuipster(
    const std::string& chain, const std::vector<std::pair<std::string, std::string>>& settings) {
    // The printed index is used for the settings below, so they reach this filter wherever it
    // stands in the chain.
    const std::string index = MustRun({"add-filter", chain, "Quipster"});
    MustRun({"set-filter", chain, index, "fortune_program", m_FortuneProgram});
    for (const auto& [key, value] : settings)
        MustRun({"set-filter", chain, index, key, value});
}

std::string MailEndToEndTest::NewSigningChain(const std::string& name,
                                              const std::string& sourceFolder,
                                              const std::string& sentFolder) {
    const std::string chain = NewOutboundChain(name, sourceFolder);
    AddQuipster(chain);
    MustRun({"set-sender", chain, "folder", sentFolder});
    return chain;
}

std::string MailEndToEndTest::Folder(const std::string& relative) {
    const std::string path = m_Home.Path(relative);
    // A folder that exists already is left as it is, so a path may be asked for repeatedly.
    std::filesystem::create_directories(path);
    return path;
}

std::string MailEndToEndTest::WriteProgram(const std::string& name, const std::string& body) {
    const std::string path = Folder("programs") + "/" + name;
    WriteWholeFile(path, "#!/bin/sh\n" + body + "\n");
    // The script is started as a program by its path, so it needs the execute permission besides
    // its first line.
    chmod(path.c_str(), 0755);
    return path;
}

std::string MailEndToEndTest::WriteFakeFortune(const std::string& output) {
    const std::string text = m_Home.Path("fortune-text");
    // The script prints this file with cat instead of holding the text itself, so quotes, CR, a
    // missing final newline or an empty fortune come out byte for byte.
    WriteWholeFile(text, output);
    return WriteProgram("fortune", "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                   "done; } > " +
                                       ShellQuoted(m_Home.Path("fortune-arguments")) + "\ncat " +
                                       ShellQuoted(text));
}

std::string MailEndToEndTest::FortuneArguments() const {
    return ReadWholeFile(m_Home.Path("fortune-arguments"));
}

std::string MailEndToEndTest::WriteFakeSendmail(const std::string& behaviour,
                                                const std::string& before) {
    // The script sets calls and n first, so before and behaviour can use both. Recording comes
    // ahead of them, so a call that fails or hangs still leaves its files. On the first call there
    // is no count file, so 0 + 1 gives n = 1 and the files 1.arguments and 1.input.
    const std::string calls = ShellQuoted(Folder("sendmail-calls"));
    return WriteProgram("sendmail", "calls=" + calls +
                                        "\n"
                                        "n=$(( $(cat \"$calls/count\" 2>/dev/null || echo 0) + 1 "
                                        "))\n"
                                        "echo \"$n\" > \"$calls/count\"\n"
                                        "printf '%s\\n' \"$@\" > \"$calls/$n.arguments\"\n"
                                        "cat > \"$calls/$n.input\"\n" +
                                        before + "\n" + behaviour);
}

int MailEndToEndTest::SendmailCalls() const {
    const std::string count = ReadWholeFile(m_Home.Path("sendmail-calls/count"));
    // The count file ends in the newline that echo wrote; stoi stops there, so "4\n" gives 4.
    return count.empty() ? 0 : std::stoi(count);
}

std::string MailEndToEndTest::SendmailArguments(int call) const {
    return ReadWholeFile(m_Home.Path("sendmail-calls/" + std::to_string(call) + ".arguments"));
}

std::string MailEndToEndTest::SendmailInput(int call) const {
    return ReadWholeFile(m_Home.Path("sendmail-calls/" + std::to_string(call) + ".input"));
}

std::string MailEndToEndTest::WriteQueuedMessage(const std::string& folder, const std::string& name,
                                                 const std::string& text,
                                                 std::optional<int32_t> flags,
                                                 std::optional<int32_t> chain) {
    const std::string path = folder + "/" + name;
    WriteWholeFile(path, text);
    BNode node(path.c_str());
    EXPECT_EQ(node.InitCheck(), B_OK) << path;
    // Without a value the attribute is not written at all, which is a different state from a
    // stored 0.
    if (flags) {
        EXPECT_EQ(node.WriteAttr("MAIL:flags", B_INT32_TYPE, 0, &*flags, 4), 4);
    }
    if (chain) {
        EXPECT_EQ(node.WriteAttr("MAIL:chain", B_INT32_TYPE, 0, &*chain, 4), 4);
    }
    return path;
}

std::vector<std::string> MailEndToEndTest::FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename();
        if (name[0] != '.')
            names.push_back(name);
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void MailEndToEndTest::ExpectWaiting(const std::string& path, const std::string& text,
                                     std::optional<int32_t> flags,
                                     std::optional<std::string> status) {
    EXPECT_EQ(ReadWholeFile(path), text) << path;
    EXPECT_EQ(Int32Attribute(path, "MAIL:flags"), flags) << path;
    EXPECT_EQ(RawAttribute(path, "MAIL:status"), status) << path;
}

void MailEndToEndTest::ExpectSent(const std::string& path, const std::string& sentText) {
    EXPECT_EQ(ReadWholeFile(path), sentText) << path;
    // The whole value must be 2, so a message queued with 5 has to lose both of its bits, not just
    // gain the new one.
    EXPECT_EQ(Int32Attribute(path, "MAIL:flags"), 2) << path;
    EXPECT_EQ(RawAttribute(path, "MAIL:status"), kSentStatus) << path;
}

std::string SignatureBlock(const std::string& tag, const std::string& fortune) {
    // Nothing follows the fortune: tag "T\r\n" and fortune "F" give "\r\n--\r\nT\r\nF".
    return "\r\n--\r\n" + tag + fortune;
}

std::string SentLine(int sent, int handedOut) {
    // Failed messages count as handed out: three delivered and one refused read "Sent 3 of 4
    // messages."
    return "Sent " + std::to_string(sent) + " of " + std::to_string(handedOut) + " messages.\n";
}

std::string NotSentLine(const std::string& path) {
    return "chaffwick-maildaemon: message '" + path + "' was not sent: ";
}
