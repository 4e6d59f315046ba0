// What the end-to-end tests of the mail daemon share: chaffwick-maildaemon run
// as a user runs it, in the test's own home, chains built through its command
// line, queued message files with their attributes, and stand-ins for the
// programs a chain starts (fortune, sendmail), written into the home as small
// shell scripts that record how they were called.
#pragma once

#include "ProgramRunner.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A message as a user writes it, and what the fake fortune prints.
inline const std::string kMessage = "From: Ada <ada@example.org>\n"
                                    "To: Bob <bob@example.net>\n"
                                    "Subject: Tea\n"
                                    "\n"
                                    "Shall we meet at four?\n";
inline const std::string kFortune = "Two lines\nof wisdom\n";
// kFortune as the signature block carries it.
inline const std::string kFortuneBlock = "Two lines\r\nof wisdom\r\n";

class MailEndToEndTest : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
        std::string errors;
    };

    // What a fake sendmail does once it has recorded its call, to succeed.
    static constexpr const char* kSucceed = "exit 0";

    MailEndToEndTest();

    // chaffwick-maildaemon with these words, run to its end; a run that
    // outlives timeoutSeconds is killed and has the exit code -1.
    Run Daemon(const std::vector<std::string>& words, double timeoutSeconds = 60);
    // A command that must succeed; gives the first line of its output (the
    // ID or index that new-chain and add-filter print).
    std::string MustRun(const std::vector<std::string>& words);

    // A new outbound chain whose producer is Outbox on sourceFolder; gives
    // its ID. The first one made is the default outbound chain.
    std::string NewOutboundChain(const std::string& name, const std::string& sourceFolder);
    // Appends Quipster with the fake fortune and the given string settings.
    void AddQuipster(const std::string& chain,
                     const std::vector<std::pair<std::string, std::string>>& settings = {});
    // Outbox on sourceFolder, Quipster with the fake fortune and no other
    // setting, and the folder sender into sentFolder.
    std::string NewSigningChain(const std::string& name, const std::string& sourceFolder,
                                const std::string& sentFolder);

    // A folder in the home (made with its parents); gives its path.
    std::string Folder(const std::string& relative);
    // An executable shell script in the home; gives its path.
    std::string WriteProgram(const std::string& name, const std::string& body);
    // A fake fortune that prints output and records its arguments.
    std::string WriteFakeFortune(const std::string& output = kFortune);
    // The arguments the fake fortune got on its last run, one a line after
    // their count.
    std::string FortuneArguments() const;
    // A fake sendmail that records each call (its arguments and standard
    // input), runs before (shell lines, empty for none), then does behaviour.
    std::string WriteFakeSendmail(const std::string& behaviour, const std::string& before = "");
    // How often the fake sendmail was called, and what call n (from 1) got.
    int SendmailCalls() const;
    std::string SendmailArguments(int call) const;
    std::string SendmailInput(int call) const;

    // A message file in folder with MAIL:flags and, when given, MAIL:chain.
    std::string WriteQueuedMessage(const std::string& folder, const std::string& name,
                                   const std::string& text, std::optional<int32_t> flags = 1,
                                   std::optional<int32_t> chain = std::nullopt);
    // The names in folder, hidden ones left out, in sorted order.
    static std::vector<std::string> FilesIn(const std::string& folder);

    // Checks a message file that was not sent: its text, MAIL:flags and
    // MAIL:status (nullopt: none) as given.
    static void ExpectWaiting(const std::string& path, const std::string& text,
                              std::optional<int32_t> flags, std::optional<std::string> status);
    // Checks that the message file was marked sent and holds sentText.
    static void ExpectSent(const std::string& path, const std::string& sentText);

    testing_support::TemporaryHome m_Home;
    // Add-ons are found by name beside the program, not through a folder of
    // the environment the tests happen to run in.
    testing_support::ScopedVariable m_NoFilterFolders{"CHAFFWICK_MAIL_FILTERS", std::nullopt};
    std::string m_FortuneProgram;
};

// The MAIL:status values as stored, their terminating NUL included.
inline const std::string kSentStatus("Sent", 5);
inline const std::string kErrorStatus("Error", 6);

// The signature block that Quipster appends, for a tag and a fortune both
// already in their CR LF form.
std::string SignatureBlock(const std::string& tag, const std::string& fortune);
// The final line of a run of send.
std::string SentLine(int sent, int handedOut);
// The line of a message that was not sent, up to its reason.
std::string NotSentLine(const std::string& path);
