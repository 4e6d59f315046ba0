// What the end-to-end tests of the command line and the scripting client
// share: running either program as a user does, from a directory of the
// user's, and the lines that a reply prints.
#pragma once

#include "ServerTestSupport.h"

#include <string>
#include <vector>

class CommandLineEndToEndTest : public ServerEndToEndTest {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
        std::string errors;
    };

    // ChaffwickServer with these words, run to its end in directory (the
    // home when empty): a fresh copy, or a hand-over to the running one.
    Run RunServerCommand(const std::vector<std::string>& words, const std::string& directory = "");
    // chaffwick-script with these words, its standard input read from input.
    Run RunClient(const std::vector<std::string>& words, const std::string& directory = "",
                  const std::string& input = "/dev/null");
    // Polls the program's standard output (or error) until it holds text.
    static bool WaitForOutput(RunningProgram& program, const std::string& text,
                              double timeoutSeconds = 10);
    static bool WaitForErrorOutput(RunningProgram& program, const std::string& text,
                                   double timeoutSeconds = 10);

    // Writes a message file into the home; returns its path.
    std::string WriteMail(const std::string& name, const std::string& text);
};

// The lines of a reply, as both programs print them.
std::string ResultLine(const std::string& commandText, const std::string& result);
std::string PlainSuccessLine(const std::string& commandText);
std::string FailureLine(const std::string& commandText, int32_t error, const std::string& message);
// True when output is the line of a successful evaluation: the ratio, then
// any number of word/ratio pairs after "with top words:".
bool IsEvaluationLine(const std::string& output, const std::string& commandText);
// True when text is a number as the reply lines print it, and nothing else.
bool IsNumber(const std::string& text);
std::string Quoted(const std::string& text);

// A small spam and a small genuine message, in the form mail arrives in.
extern const char* const kSpamMail;
extern const char* const kGenuineMail;
