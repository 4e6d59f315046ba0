// CommanderLooper: the thread that turns program arguments and file
// references into scripting commands for the application, waits for each
// reply and prints it.
#pragma once

#include <Looper.h>

#include <atomic>

class CommanderLooper : public BLooper {
public:
    CommanderLooper();
    ~CommanderLooper() override;

    // Called in the application thread while it handles a launch's
    // arguments; posts them as a 'CArg' message, with the directory they
    // were typed in as "cwd" when the launch names it, and returns at once.
    // A full queue is reported, under the title "CommandArguments".
    void CommandArguments(int argc, char** argv);
    // May be called from any thread; copies the "refs" of message into a
    // 'CRef' message with the two flags and posts it. A full queue is
    // reported, under the title "CommandReferences".
    void CommandReferences(BMessage* message, bool bulkMode, bool bulkSpam);
    // True while a message is being handled, while the calling thread holds
    // the looper's lock, or while messages wait in its queue.
    bool IsBusy();
    void MessageReceived(BMessage* message) override;
    // In command-line mode the program quits at the first pulse at which
    // this looper is idle: it sends that pulse as soon as it is, instead of
    // leaving the program to wait for the timer's next one.
    void MessageDone() override;
    // Turns the "arg" strings of a 'CArg' message into scripting commands,
    // sends them to the application one value at a time, waiting for each
    // reply, and prints a line per reply on the standard output stream.
    // Relative path names are made absolute against its "cwd".
    void ProcessArgs(BMessage* message);
    // Turns the "refs" of a 'CRef' message into commands, one file at a
    // time: a database file becomes the current database, any other file is
    // trained as spam or genuine, as the user answers file by file or, in
    // bulk mode ("BulkMode", "BulkSpam"), without a question. Failures are
    // reported under "CommanderLooper::ProcessRefs".
    void ProcessRefs(BMessage* message);

    // Waits, at most timeout microseconds, until the command looper has
    // deleted itself; true when it has. main calls it after the application
    // has gone, so that a command the application's end cut short is
    // finished (its failure reported) before the program's globals go.
    static bool WaitUntilGone(bigtime_t timeout);

private:
    std::atomic<bool> m_IsBusy{false}; // read by the application thread
};
