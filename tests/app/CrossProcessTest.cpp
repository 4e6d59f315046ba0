// Applications across processes: single launch with its hand-over of
// arguments and files, simultaneous starts, scripting another process and
// waiting for its answer, the socket directory and its checks, peers of other
// users, and hostile or vanishing peers, which cost only their own connection.
#include "MessagingTestSupport.h"
#include "RawConnection.h"
#include "RuntimeDirectorySupport.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Application.h>
#include <Connection.h>
#include <Entry.h>
#include <Envelope.h>
#include <FrameReader.h>
#include <LooperPort.h>
#include <Message.h>
#include <Messenger.h>
#include <RuntimeDirectory.h>
#include <UnixSocket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

using namespace messaging_test;
using testing_support::ScopedVariable;

namespace {

// The meeting point of all processes here: helpers get it through their environment, ServerApp is
// constructed with it and messengers look it up.
constexpr const char* kSignature = "application/x-vnd.chaffwick-helper";
// This code and the next must equal those in the helper program, which defines its own copies.
constexpr uint32 kEchoCode = FourCC('E', 'C', 'H', 'O');
constexpr uint32 kSlowCode = FourCC('S', 'L', 'O', 'W');
// Ten seconds in microseconds: a bound for a send that goes wrong, not a time that a passing test
// is expected to take.
constexpr bigtime_t kTimeout = 10000000;

std::string InitLine(status_t status) {
    return "init " + std::to_string(status);
}

// A copy of app_test_helper, with its standard output read line by line.
class Helper {
public:
    // With gated, the helper waits for Release before it starts.
    explicit Helper(const std::vector<std::string>& arguments, const std::string& directory = "",
                    bool gated = false) {
        int output[2];
        int gate[2] = {-1, -1};
        // O_CLOEXEC keeps these descriptors out of every other helper; the copies made by dup2
        // below lose the flag and survive in this one. If a second helper inherited the write end
        // of the first one's gate, closing it here would not end the first one's input.
        if (pipe2(output, O_CLOEXEC) != 0 || (gated && pipe2(gate, O_CLOEXEC) != 0))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (gated)
            posix_spawn_file_actions_adddup2(&actions, gate[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Changes the directory of the child alone, so relative arguments are resolved there while
        // the test process stays where it is.
        if (!directory.empty())
            posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

        // The argv array points into these strings, so the list must be complete before the first
        // pointer is taken.
        std::vector<std::string> strings = {APP_TEST_HELPER_PATH};
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& string : strings)
            argv.push_back(string.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = {std::string("APP_TEST_SIGNATURE=") + kSignature};
        if (gated)
            variables.emplace_back("APP_TEST_GATE=1");
        std::vector<char*> environment;
        // Copies the environment as it is now, with the directories that TemporaryHome has set. A
        // helper must therefore be made after the test's home, or it would look for the socket
        // somewhere else.
        for (char** variable = environ; *variable != nullptr; variable++)
            environment.push_back(*variable);
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);

        // posix_spawn leaves the process id unspecified when it fails, so it is set back to the
        // value that the other methods take as no process.
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The child now has the write end to itself, so reading reports the end of the output once
        // the child exits. An open copy here would keep the pipe from ending.
        close(output[1]);
        m_Output = output[0];
        if (gated) {
            close(gate[0]);
            // Keeping the write end open is what holds the helper back; Release closes it.
            m_Gate = gate[1];
        }
    }

    ~Helper() {
        // First lets a gated helper go. With WNOHANG, waitpid gives 0 for a child that still runs,
        // which is then killed and reaped; one that has already ended is reaped by that first
        // call.
        Release();
        if (m_Pid > 0 && waitpid(m_Pid, nullptr, WNOHANG) == 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            close(m_Output);
    }

    pid_t Pid() const { return m_Pid; }

    // Nothing is written: closing the pipe ends the helper's standard input, which its start waits
    // for. Calling this again, as the destructor does, has no effect because m_Gate is then -1.
    void Release() {
        if (m_Gate >= 0)
            close(m_Gate);
        m_Gate = -1;
    }

    // Waits for the next line that starts with prefix; all lines read are kept.
    bool WaitForLine(const std::string& prefix, std::string* found = nullptr) {
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            // m_Checked carries over between calls, so each wait goes on behind the last match and
            // skipped lines are not looked at again. After "init 0", "argv" and "ready", waiting
            // for "ready" passes over "argv", and a later wait for "argv" needs a new line.
            // Callers must therefore wait in the order of the output.
            for (; m_Checked < m_Lines.size(); m_Checked++) {
                if (m_Lines[m_Checked].rfind(prefix, 0) == 0) {
                    if (found != nullptr)
                        *found = m_Lines[m_Checked];
                    // Steps past the match, so that waiting twice for the same prefix finds two
                    // different lines.
                    m_Checked++;
                    return true;
                }
            }
            if (!ReadSome(limit))
                return false;
        }
    }

    // Reads to the end of the output and returns the exit status, or -1.
    int WaitForExit() {
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        // The output is drained before the process is waited for; a helper blocked on a full pipe
        // could not exit.
        while (ReadSome(limit)) {
        }
        int status = 0;
        if (m_Pid <= 0 || waitpid(m_Pid, &status, 0) != m_Pid)
            return -1;
        // The process has been reaped and its id may be used again, so the destructor must neither
        // wait for it nor kill it.
        m_Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    // False at the end of the output or when the limit passes.
    bool ReadSome(std::chrono::steady_clock::time_point limit) {
        // Worked out anew from a fixed limit on each call, so output that arrives in small pieces
        // does not extend the whole wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            limit - std::chrono::steady_clock::now());
        pollfd readable{m_Output, POLLIN, 0};
        // The time left is tested first because poll takes a negative timeout as waiting without
        // end.
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = read(m_Output, buffer, sizeof(buffer));
        if (count <= 0)
            return false;
        m_Partial.append(buffer, size_t(count));
        // A read may stop in the middle of a line. "init 0\nrea" gives the line "init 0" and
        // leaves "rea" in m_Partial; when "dy\n" follows, "ready" is added. A last piece without a
        // newline does not become a line.
        for (size_t end; (end = m_Partial.find('\n')) != std::string::npos;) {
            m_Lines.push_back(m_Partial.substr(0, end));
            m_Partial.erase(0, end + 1);
        }
        return true;
    }

    pid_t m_Pid = -1;
    int m_Output = -1;
    int m_Gate = -1;
    std::string m_Partial;
    std::vector<std::string> m_Lines;
    // Index of the first line that WaitForLine has not looked at yet.
    size_t m_Checked = 0;
};

// A helper that serves under kSignature for one test.
class ServingHelper : public Helper {
public:
    ServingHelper() : Helper({}) {}
    // In the order in which the helper prints them; the other way round, the wait for "ready"
    // would skip the init line.
    bool Serving() { return WaitForLine(InitLine(B_OK)) && WaitForLine("ready"); }
    // Asks the helper to quit and waits for it to end.
    int Quit() {
        BMessage quit(B_QUIT_REQUESTED);
        BMessage reply;
        // The result of the send is not looked at; callers check the exit status instead.
        BMessenger(kSignature).SendMessage(&quit, &reply, kTimeout, kTimeout);
        return WaitForExit();
    }
};

// An application of the test process that records what reaches it.
class ServerApp : public BApplication {
public:
    explicit ServerApp(Recorder* recorder) : BApplication(kSignature), m_Recorder(recorder) {}
    void ArgvReceived(int32 argc, char** argv) override {
        std::string event = "argv";
        // Starts at 1 because the first argument is the program's path, which depends on the
        // build.
        for (int32 i = 1; i < argc; i++)
            event += std::string(" ") + argv[i];
        event += std::string(" cwd ") + CurrentMessage()->GetString("cwd", "?");
        // Tells a launch handed over by another process from one that began in this process.
        event += CurrentMessage()->IsSourceRemote() ? " remote" : " local";
        m_Recorder->Add(event);
    }
    void RefsReceived(BMessage* message) override {
        std::string event = "refs";
        entry_ref ref;
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
            event += std::string(" ") + ref.Path();
        m_Recorder->Add(event);
    }
    void MessageReceived(BMessage* message) override {
        m_Recorder->Add(CodeText(message->what));
        // Answers whatever comes with an empty B_REPLY, so a sender that waits is released; unlike
        // the helper, it does not send the fields back.
        message->SendReply(B_REPLY);
    }

private:
    Recorder* m_Recorder;
};

// A ServerApp running in a thread of its own for one test, with what reached
// it.
class RunningServer {
public:
    RunningServer() : m_App(&m_Recorder) {}
    void Stop() { m_App.Stop(); }
    ServerApp& App() { return m_App.Get(); }
    Recorder& Events() { return m_Recorder; }

private:
    // Declared before m_App, which is given its address: members are destroyed in reverse order,
    // so the recorder outlives the application that writes to it.
    Recorder m_Recorder;
    AppThread<ServerApp> m_App;
};

// The path follows the environment at the time of the call, so it has to be asked for while the
// test's TemporaryHome exists, and again after a test changes the directories.
std::string SocketPath() {
    std::string socketPath;
    std::string lockPath;
    BPrivate::ApplicationSocketPath(kSignature, &socketPath, &lockPath);
    return socketPath;
}

// Two 32-bit numbers, lowest byte first: length 18 and kind 1 become 12 00 00 00 01 00 00 00 in
// hexadecimal. Made by hand so that tests can announce lengths and kinds that MakeFrameHeader or
// the reader would refuse.
std::string Header(uint32 length, uint32 kind) {
    std::string header;
    for (uint32 value : {length, kind}) {
        for (int shift = 0; shift < 32; shift += 8)
            header.push_back(char((value >> shift) & 0xff));
    }
    return header;
}

// Gives a whole frame, its eight header bytes included, addressed to the preferred handler of the
// application's looper. Only the reply address differs between callers.
std::string MessageFrame(const BMessage& message, const BPrivate::Address& replyTo) {
    const BPrivate::Envelope envelope{
        BPrivate::Address::Handler(BPrivate::kApplicationLooper, BPrivate::kPreferredHandler),
        replyTo};
    std::string frame;
    EXPECT_EQ(BPrivate::EncodeMessageFrame(envelope, message, &frame), B_OK);
    return frame;
}

// One round trip to the application by signature.
status_t RoundTrip(BMessage* reply) {
    BMessage echo(kEchoCode);
    echo.AddString("text", "still there");
    // Makes a new messenger each time, so success also shows that the application can still be
    // found by its signature. The text comes back because the helper answers this code with a copy
    // of the message.
    return BMessenger(kSignature).SendMessage(&echo, reply, kTimeout, kTimeout);
}

// Records the replies its looper receives.
class ReplyCatcher : public BHandler {
public:
    explicit ReplyCatcher(Recorder* recorder) : m_Recorder(recorder) {}
    void MessageReceived(BMessage* message) override {
        // The marks are added only when they apply, so one comparison checks the code, the text
        // and where the reply came from.
        m_Recorder->Add(CodeText(message->what) + " " + message->GetString("result", "") +
                        (message->IsReply() ? " reply" : "") +
                        (message->IsSourceRemote() ? " remote" : ""));
    }

private:
    Recorder* m_Recorder;
};

} // namespace

TEST(CrossProcessTest, ASecondStartHandsItsArgumentsAndFilesToTheRunningCopy) {
    testing_support::TemporaryHome home;
    RunningServer server;
    ASSERT_EQ(server.App().InitCheck(), B_OK);
    const std::string directory = home.Path("work");
    std::filesystem::create_directories(directory);

    Helper withArguments({"set", "Spam", "a file.eml"}, directory);
    EXPECT_TRUE(withArguments.WaitForLine(InitLine(B_ALREADY_RUNNING)));
    // The exit status is 0 although the application was refused: the helper prints its init
    // status, skips Run and ends normally.
    EXPECT_EQ(withArguments.WaitForExit(), 0);
    Helper withFiles({"--open", "mail/one.eml", "/elsewhere/two.eml"}, directory);
    EXPECT_TRUE(withFiles.WaitForLine(InitLine(B_ALREADY_RUNNING)));
    EXPECT_EQ(withFiles.WaitForExit(), 0);

    ASSERT_TRUE(server.Events().WaitForCount(2));
    // The order is fixed because the second helper starts after the first has ended. Its relative
    // file is resolved against its own working directory, not that of the test process, and the
    // files need not exist.
    EXPECT_EQ(server.Events().Events(),
              (std::vector<std::string>{"argv set Spam a file.eml cwd " + directory + " remote",
                                        "refs " + directory + "/mail/one.eml /elsewhere/two.eml"}));
}

TEST(CrossProcessTest, CopiesStartedAtTheSameMomentLeaveExactlyOneServer) {
    testing_support::TemporaryHome home;
    // Which copy wins depends on timing, so the race is run several times. Each round ends its
    // server before the next, which leaves the signature free again.
    for (int round = 0; round < 3; round++) {
        // Both processes are spawned before either is released, so the time needed to spawn the
        // second gives the first no lead.
        Helper first({"first"}, "", true);
        Helper second({"second"}, "", true);
        first.Release();
        second.Release();
        std::string firstInit;
        std::string secondInit;
        ASSERT_TRUE(first.WaitForLine("init", &firstInit));
        ASSERT_TRUE(second.WaitForLine("init", &secondInit));
        const bool firstServes = firstInit == InitLine(B_OK);
        // Two booleans that must differ: the check fails when both copies serve and also when
        // neither does.
        EXPECT_NE(firstServes, secondInit == InitLine(B_OK)) << firstInit << ", " << secondInit;
        Helper& server = firstServes ? first : second;
        Helper& other = firstServes ? second : first;
        EXPECT_EQ(firstServes ? secondInit : firstInit, InitLine(B_ALREADY_RUNNING));
        EXPECT_EQ(other.WaitForExit(), 0);
        // The server got its own arguments, then those of the other copy.
        EXPECT_TRUE(server.WaitForLine(std::string("argv\t") + APP_TEST_HELPER_PATH + "\t" +
                                       (firstServes ? "first" : "second")));
        EXPECT_TRUE(server.WaitForLine(std::string("argv\t") + APP_TEST_HELPER_PATH + "\t" +
                                       (firstServes ? "second" : "first")));
        BMessage reply;
        ASSERT_EQ(BMessenger(kSignature).SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
        EXPECT_TRUE(reply.GetBool("result", false));
        EXPECT_EQ(server.WaitForExit(), 0);
    }
}

TEST(CrossProcessTest, AnotherProcessScriptsTheServerAndWaitsForItsAnswer) {
    testing_support::TemporaryHome home;
    ServingHelper helper;
    ASSERT_TRUE(helper.Serving());
    status_t status = B_NO_INIT;
    const BMessenger server(kSignature, -1, &status);
    ASSERT_EQ(status, B_OK);
    EXPECT_TRUE(server.IsValid());
    EXPECT_FALSE(server.IsTargetLocal());

    BMessage get(B_GET_PROPERTY);
    // The helper's ResolveSpecifier takes "Name" for itself, so the request reaches its
    // MessageReceived; "Colour" below goes on to the base class and comes back as not understood.
    get.AddSpecifier("Name");
    BMessage reply;
    ASSERT_EQ(server.SendMessage(&get, &reply, kTimeout, kTimeout), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_STREQ(reply.GetString("result", ""), kSignature);
    // The process id shows that the answer was made in the helper and not in the test process.
    EXPECT_EQ(reply.GetInt32("pid", 0), helper.Pid());
    EXPECT_TRUE(reply.IsReply());
    EXPECT_TRUE(reply.IsSourceRemote());

    BMessage unknown(B_GET_PROPERTY);
    unknown.AddSpecifier("Colour");
    // B_OK says that the message was delivered and answered; that the property is unknown is told
    // by the reply.
    ASSERT_EQ(server.SendMessage(&unknown, &reply, kTimeout, kTimeout), B_OK);
    EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX);

    // Fields of every size travel intact, a megabyte of them too.
    BMessage echo(kEchoCode);
    // 1048576 bytes, more than a Unix socket usually buffers, so the frame has to cross in several
    // pieces.
    const std::string blob(1 << 20, 'x');
    echo.AddString("blob", blob.c_str());
    echo.AddInt64("number", -42);
    BMessage inner(kSlowCode);
    inner.AddBool("nested", true);
    echo.AddMessage("inner", &inner);
    echo.AddPointer("pointer", &echo);
    ASSERT_EQ(server.SendMessage(&echo, &reply, kTimeout, kTimeout), B_OK);
    EXPECT_EQ(std::string(reply.GetString("blob", "")), blob);
    EXPECT_EQ(reply.GetInt64("number", 0), -42);
    BMessage innerBack;
    ASSERT_EQ(reply.FindMessage("inner", &innerBack), B_OK);
    EXPECT_TRUE(innerBack.GetBool("nested", false));
    EXPECT_FALSE(reply.HasPointer("pointer")) << "pointers mean nothing in another process";

    BMessage slow(kSlowCode);
    slow.AddInt64("delay", 300000);
    // The helper sleeps for 0.3 seconds but the sender waits 0.01 for the answer, so it gives up
    // first. The round trip that follows has to wait behind that sleep, and the late answer must
    // not be taken for its own.
    EXPECT_EQ(server.SendMessage(&slow, &reply, kTimeout, 10000), B_TIMED_OUT);
    ASSERT_EQ(RoundTrip(&reply), B_OK);
    EXPECT_STREQ(reply.GetString("text", ""), "still there");

    // An asynchronous send: the answer reaches the reply handler's looper.
    Recorder looperEvents;
    Recorder replies;
    // Made with new because Quit deletes a looper; the catcher is on the stack and belongs to the
    // test.
    auto* looper = new TestLooper(&looperEvents);
    ReplyCatcher catcher(&replies);
    looper->AddHandler(&catcher);
    looper->Run();
    ASSERT_EQ(server.SendMessage(&get, &catcher), B_OK);
    ASSERT_TRUE(replies.WaitForCount(1));
    EXPECT_EQ(replies.Events()[0], CodeText(B_REPLY) + " " + kSignature + " reply remote");
    ASSERT_TRUE(looper->Lock());
    // The catcher has to leave before Quit destroys the looper that it is attached to. Both calls
    // need the lock, and no Unlock follows because the looper is gone.
    looper->RemoveHandler(&catcher);
    looper->Quit();

    EXPECT_EQ(helper.Quit(), 0);
}

TEST(CrossProcessTest, ASenderWhoseServerGoesAwayIsReleasedAndItsMessengerFails) {
    testing_support::TemporaryHome home;
    ServingHelper helper;
    ASSERT_TRUE(helper.Serving());
    const BMessenger server(kSignature);
    BMessage slow(kSlowCode);
    // Sixty seconds against a reply timeout of ten: no regular answer can come in time, and a
    // sender that was not released would end with B_TIMED_OUT instead of B_OK.
    slow.AddInt64("delay", 60000000);
    BMessage reply;
    std::thread sender(
        [&] { EXPECT_EQ(server.SendMessage(&slow, &reply, kTimeout, kTimeout), B_OK); });
    // The server dies while it holds the message, once its delivery has been
    // confirmed: the confirmation of a later message comes after it.
    EXPECT_TRUE(helper.WaitForLine("slow"));
    BMessage later(kEchoCode);
    BMessage none;
    // The helper is asleep and cannot answer, and with a reply timeout of 0 the send returns
    // B_TIMED_OUT as soon as the message has been delivered.
    EXPECT_EQ(server.SendMessage(&later, &none, kTimeout, 0), B_TIMED_OUT);
    kill(helper.Pid(), SIGKILL);
    // Joined before reply is read, since the sending thread writes to it.
    sender.join();
    EXPECT_EQ(reply.what, B_NO_REPLY);
    // The messenger learns of the death when its connection ends, which may be a moment after the
    // kill, so this is polled.
    EXPECT_TRUE(WaitUntil([&] { return !server.IsValid(); }));
    EXPECT_EQ(server.SendMessage(&slow), B_BAD_PORT_ID);
    status_t status = B_NO_INIT;
    BMessenger gone(kSignature, -1, &status);
    EXPECT_EQ(status, B_ERROR);
}

TEST(CrossProcessTest, HostileFramesCostOnlyTheirOwnConnection) {
    testing_support::TemporaryHome home;
    ServingHelper helper;
    ASSERT_TRUE(helper.Serving());
    // Each row breaks one layer: the header's length or kind, the addresses, the message, the size
    // of a delivery frame. In the last row the text is read as a header: "GET " is the length
    // 0x20544547, and the four bytes after it are no known kind.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a length over the limit", Header(uint32(BPrivate::kMaxFramePayload + 1), 1)},
        {"an unknown kind", Header(0, 77)},
        {"a payload that is no message", Header(32, 1) + std::string(32, '\xab')},
        {"an address of an unknown kind", Header(18, 1) + std::string(18, '\x07')},
        {"a delivery frame of the wrong size", Header(3, 2) + "abc"},
        {"no frame at all", "GET / HTTP/1.0\r\nHost: localhost\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // A new connection for each row, to one and the same helper, which must outlast them all.
        RawConnection peer(kSignature);
        ASSERT_TRUE(peer.Connected());
        ASSERT_TRUE(peer.Send(c.bytes));
        EXPECT_TRUE(peer.IsClosedByPeer(kPatienceSeconds)) << c.what;
    }
    {
        // A frame cut short by a peer that leaves, and one that announces
        // nearly the limit and trickles: neither holds the server up.
        RawConnection leaving(kSignature);
        // Announces 100 bytes and sends 10.
        ASSERT_TRUE(leaving.Send(Header(100, 1) + "0123456789"));
    }
    // Stays open to the end of the test, so the round trip and the quitting below take place while
    // its frame is still incomplete.
    RawConnection trickling(kSignature);
    ASSERT_TRUE(trickling.Send(Header(uint32(BPrivate::kMaxFramePayload), 1) + "only a few bytes"));
    BMessage reply;
    ASSERT_EQ(RoundTrip(&reply), B_OK);
    EXPECT_STREQ(reply.GetString("text", ""), "still there");
    EXPECT_EQ(helper.Quit(), 0);
}

TEST(CrossProcessTest, APeerThatLeavesBeforeItsReplyLeavesTheServerServing) {
    testing_support::TemporaryHome home;
    ServingHelper helper;
    ASSERT_TRUE(helper.Serving());
    {
        RawConnection peer(kSignature);
        BMessage slow(kSlowCode);
        slow.AddInt64("delay", 100000);
        // Names waiter 7 as the sender that wants the answer; the server's confirmation of the
        // delivery carries the same number back.
        ASSERT_TRUE(peer.Send(MessageFrame(slow, BPrivate::Address::Waiter(7))));
        BPrivate::Frame frame;
        // Waits for the confirmation but not for the reply, which the helper sends after its sleep
        // of 0.1 seconds. The connection ends with this block, before that.
        ASSERT_TRUE(peer.Receive(&frame, kPatienceSeconds));
        uint64 waiter = 0;
        status_t status = B_ERROR;
        ASSERT_EQ(frame.kind, uint32(BPrivate::kDeliveryFrame));
        ASSERT_EQ(BPrivate::DecodeDeliveryFrame(frame.payload, &waiter, &status), B_OK);
        EXPECT_EQ(waiter, 7u);
        EXPECT_EQ(status, B_OK);
    }
    // The reply to the peer that left goes nowhere; the next ones arrive.
    BMessage reply;
    // The first round trip queues behind the sleeping handler; the second shows that the server
    // still works after its reply found no peer.
    ASSERT_EQ(RoundTrip(&reply), B_OK);
    ASSERT_EQ(RoundTrip(&reply), B_OK);
    EXPECT_STREQ(reply.GetString("text", ""), "still there");
    EXPECT_EQ(helper.Quit(), 0);
}

TEST(CrossProcessTest, OnlyPeersOfTheSameUserMayConnect) {
    // The peer's user id comes first, then the application's own.
    EXPECT_TRUE(BPrivate::MayConnect(1000, 1000));
    EXPECT_FALSE(BPrivate::MayConnect(1001, 1000));
    EXPECT_FALSE(BPrivate::MayConnect(0, 1000)) << "not even the superuser";
    EXPECT_TRUE(BPrivate::MayConnect(0, 0));
    // The rule itself is checked above for every user; the rest needs the right to change to
    // another user id.
    if (geteuid() != 0)
        GTEST_SKIP() << "a peer of another user needs the superuser to start";

    testing_support::TemporaryHome home;
    RunningServer server;
    ASSERT_EQ(server.App().InitCheck(), B_OK);
    // Open the way to the socket, which another user could not otherwise reach.
    const std::string path = SocketPath();
    chmod(home.Root().c_str(), 0755);
    chmod(home.RuntimeDir().c_str(), 0755);
    // Connecting to a Unix socket needs write permission on its file. With the directories open as
    // well, nothing but the check of the peer's user is left to stop the child.
    chmod(path.c_str(), 0666);
    // Built before the fork, as is the path: encoding allocates memory, which the child of a
    // process with threads must not do.
    const std::string frame = MessageFrame(BMessage(B_QUIT_REQUESTED), BPrivate::Address());
    const pid_t child = fork();
    // The group is changed first, because after setuid the child no longer has the right to do so.
    // The different exit codes show which step failed.
    if (child == 0) {
        // Only system calls from here on: the parent has threads.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            _exit(4);
        // Limits the wait for an answer to ten seconds: if the connection were left open, recv
        // would fail and the child would end with 5 instead of hanging.
        const timeval patience{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
        // The server may have closed the connection already; without MSG_NOSIGNAL the send could
        // kill the child with SIGPIPE, and WIFEXITED would fail.
        send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char byte;
        const ssize_t received = recv(fd, &byte, 1, 0);
        // A connection may be cut as an orderly end, where recv gives 0, or as a reset, when data
        // was left unread; both count. _exit skips the exit handlers that the child has copied
        // from the test process.
        _exit(received == 0 || (received < 0 && errno == ECONNRESET) ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the connection is cut";
    // The quit request never arrived: the server still answers.
    BMessage reply;
    BMessage ping(kEchoCode);
    ASSERT_EQ(be_app_messenger.SendMessage(&ping, &reply, kTimeout, kTimeout), B_OK);
    // The echo is the single event, sent by the test process itself.
    EXPECT_EQ(server.Events().Events(), std::vector<std::string>{CodeText(kEchoCode)});
}

TEST(CrossProcessTest, AQuittingCopyRefusesALaunchThatThenFindsItGone) {
    testing_support::TemporaryHome home;
    // Held by pointer so that stopping the loop and destroying the application are two separate
    // steps, with the state between them under test.
    auto server = std::make_unique<RunningServer>();
    ASSERT_EQ(server->App().InitCheck(), B_OK);
    server->Stop();
    // Run has returned; the copy still exists but takes nothing any more.
    {
        RawConnection peer(kSignature);
        // Plays the part of a second start that hands over its arguments. The refusal comes in the
        // delivery frame, so such a start learns that its launch was not taken.
        ASSERT_TRUE(
            peer.Send(MessageFrame(BMessage(B_ARGV_RECEIVED), BPrivate::Address::Waiter(1))));
        BPrivate::Frame frame;
        ASSERT_TRUE(peer.Receive(&frame, kPatienceSeconds));
        uint64 waiter = 0;
        status_t status = B_OK;
        ASSERT_EQ(BPrivate::DecodeDeliveryFrame(frame.payload, &waiter, &status), B_OK);
        EXPECT_EQ(status, B_BAD_PORT_ID);
    }
    // Started while the old copy still exists, so it may meet the refusing copy or none at all,
    // depending on timing. In both cases it must end up as the server and receive its own
    // argument.
    Helper late({"late"});
    server.reset();
    EXPECT_TRUE(late.WaitForLine(InitLine(B_OK)));
    EXPECT_TRUE(late.WaitForLine(std::string("argv\t") + APP_TEST_HELPER_PATH + "\tlate"));
    BMessage reply;
    ASSERT_EQ(BMessenger(kSignature).SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
    EXPECT_EQ(late.WaitForExit(), 0);
}

TEST(CrossProcessTest, AStaleSocketIsReplacedAndTheSocketGoesWithTheApplication) {
    testing_support::TemporaryHome home;
    const std::string path = SocketPath();
    {
        int fd = -1;
        ASSERT_EQ(BPrivate::ListenSocket(path, &fd), B_OK);
        // Closing a listening Unix socket leaves its file behind, just as a program that was
        // killed would.
        close(fd);
    }
    ASSERT_TRUE(testing_support::FileExists(path));
    auto app = std::make_unique<BApplication>(kSignature);
    ASSERT_EQ(app->InitCheck(), B_OK);
    int fd = -1;
    // Connecting shows that somebody listens behind the path now; the existence of the file alone
    // would not.
    ASSERT_EQ(BPrivate::ConnectSocket(path, &fd), B_OK);
    close(fd);
    app.reset();
    EXPECT_FALSE(testing_support::FileExists(path));
    // The code says that the file is gone; a leftover file without a listener would not give it.
    EXPECT_EQ(BPrivate::ConnectSocket(path, &fd), B_ENTRY_NOT_FOUND);
}

TEST(CrossProcessTest, TheSocketDirectoryIsPrivateAndTheSocketPathMustFit) {
    if (testing_support::UserRunDirectoryIsThere())
        GTEST_SKIP() << "the user's directory under /run/user comes before the fallback";
    testing_support::TemporaryHome home;
    const std::string temporary = home.Path("tmp");
    std::filesystem::create_directories(temporary);
    // Declared after home, so TMPDIR is restored before the directory that it names is removed.
    ScopedVariable tmpdir("TMPDIR", temporary.c_str());
    const std::string fallback = temporary + "/chaffwick-" + std::to_string(geteuid());

    // A runtime directory open to others is not used; the fallback is made private.
    chmod(home.RuntimeDir().c_str(), 0750);
    std::string directory;
    ASSERT_EQ(BPrivate::ApplicationRuntimeDirectory(&directory), B_OK);
    EXPECT_EQ(directory, fallback);
    struct stat info;
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    // The mask takes off the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    {
        BApplication app(kSignature);
        EXPECT_EQ(app.InitCheck(), B_OK);
        // The application lives in this block alone, so it is gone before the directory under its
        // socket is changed and removed.
        EXPECT_TRUE(testing_support::FileExists(SocketPath()));
        EXPECT_EQ(SocketPath().rfind(fallback, 0), 0u);
    }

    // A fallback that is already there and open to others is refused, not tightened, unlike one
    // that is newly made.
    chmod(fallback.c_str(), 0777);
    EXPECT_EQ(BPrivate::ApplicationRuntimeDirectory(&directory), B_PERMISSION_DENIED);
    EXPECT_EQ(BApplication(kSignature).InitCheck(), B_PERMISSION_DENIED);
    std::filesystem::remove_all(fallback);
    std::filesystem::create_symlink(home.RuntimeDir(), fallback);
    // The link leads to a real directory, so this error shows that the entry itself is examined
    // and links are not followed.
    EXPECT_EQ(BPrivate::ApplicationRuntimeDirectory(&directory), B_NOT_A_DIRECTORY);

    // Once private again, the session's directory is taken first, although the unusable link still
    // stands at the fallback's place.
    chmod(home.RuntimeDir().c_str(), 0700);
    ASSERT_EQ(BPrivate::ApplicationRuntimeDirectory(&directory), B_OK);
    EXPECT_EQ(directory, home.RuntimeDir());

    // 120 characters are a valid file name but more than the 108 bytes that Linux has for a socket
    // address. The mode 0700 below makes the directory acceptable otherwise, so the length is what
    // fails.
    const std::string deep = home.Path(std::string(120, 'd'));
    std::filesystem::create_directories(deep);
    chmod(deep.c_str(), 0700);
    ScopedVariable runtime("XDG_RUNTIME_DIR", deep.c_str());
    EXPECT_EQ(BApplication(kSignature).InitCheck(), B_NAME_TOO_LONG);
    status_t status = B_NO_INIT;
    BMessenger(kSignature, -1, &status);
    EXPECT_EQ(status, B_ERROR);
}

TEST(FrameTest, TheReaderCutsFramesAsTheirBytesArriveInAnyPieces) {
    BMessage first(kEchoCode);
    first.AddString("text", "one");
    BMessage second(kSlowCode);
    // A message, a delivery and another message back to back, with different reply addresses, so
    // that a swapped or lost frame is noticed.
    std::string stream = MessageFrame(first, BPrivate::Address::Handler(3, 4)) +
                         BPrivate::EncodeDeliveryFrame(9, B_BAD_PORT_ID) +
                         MessageFrame(second, BPrivate::Address::Waiter(11));
    // Pieces of 1 byte cut every number apart. Pieces of 7 leave the first header one byte short
    // of its eight, and the whole stream at once puts three frames into a single Feed.
    for (const size_t piece : {size_t(1), size_t(7), stream.size()}) {
        BPrivate::FrameReader reader;
        // The last piece may be shorter than the others, hence the minimum.
        for (size_t offset = 0; offset < stream.size(); offset += piece)
            ASSERT_EQ(reader.Feed(stream.data() + offset, std::min(piece, stream.size() - offset)),
                      B_OK);
        std::vector<BPrivate::Frame> frames(3);
        for (BPrivate::Frame& frame : frames)
            ASSERT_TRUE(reader.Next(&frame));
        BPrivate::Frame extra;
        // After three frames nothing may be left over.
        EXPECT_FALSE(reader.Next(&extra));

        BPrivate::Envelope envelope;
        BMessage message;
        ASSERT_EQ(BPrivate::DecodeMessageFrame(frames[0].payload, &envelope, &message), B_OK);
        EXPECT_EQ(message.what, kEchoCode);
        EXPECT_STREQ(message.GetString("text", ""), "one");
        EXPECT_EQ(envelope.destination.looper, BPrivate::kApplicationLooper);
        EXPECT_EQ(envelope.destination.handler, BPrivate::kPreferredHandler);
        EXPECT_EQ(envelope.replyTo.kind, BPrivate::Address::kHandler);
        EXPECT_EQ(envelope.replyTo.looper, 3);
        EXPECT_EQ(envelope.replyTo.handler, 4);
        uint64 waiter = 0;
        status_t status = B_OK;
        ASSERT_EQ(BPrivate::DecodeDeliveryFrame(frames[1].payload, &waiter, &status), B_OK);
        EXPECT_EQ(waiter, 9u);
        EXPECT_EQ(status, B_BAD_PORT_ID);
        ASSERT_EQ(BPrivate::DecodeMessageFrame(frames[2].payload, &envelope, &message), B_OK);
        EXPECT_EQ(envelope.replyTo.kind, BPrivate::Address::kWaiter);
        EXPECT_EQ(envelope.replyTo.waiter, 11u);
    }
}

TEST(FrameTest, BrokenHeadersAndPayloadsAreRefused) {
    // A length one over the limit, and the kinds on either side of the known 1 and 2. The header
    // alone must be refused, before any of its payload arrives.
    for (const std::string& header :
         {Header(uint32(BPrivate::kMaxFramePayload + 1), 1), Header(4, 0), Header(4, 3)}) {
        BPrivate::FrameReader reader;
        EXPECT_EQ(reader.Feed(header.data(), header.size()), B_BAD_DATA);
        EXPECT_EQ(reader.Feed("more", 4), B_BAD_DATA) << "a broken stream stays broken";
    }
    BPrivate::Envelope envelope;
    BMessage message;
    // The decoder takes the payload, so the eight header bytes are cut off.
    const std::string good = MessageFrame(BMessage(kEchoCode), BPrivate::Address()).substr(8);
    // Overwrites the first byte of the payload, where the destination begins.
    const std::string noDestination = std::string(1, '\0') + good.substr(1);
    // Nothing at all, addresses that break off, a message without a destination, and addresses
    // followed by bytes that are no message.
    for (const std::string& payload :
         {std::string(), good.substr(0, 17), noDestination, good.substr(0, 18) + "junk"})
        EXPECT_NE(BPrivate::DecodeMessageFrame(payload, &envelope, &message), B_OK);
    uint64 waiter = 0;
    status_t status = B_OK;
    // Eleven bytes are one too few for a 64-bit waiter and a 32-bit status.
    EXPECT_EQ(BPrivate::DecodeDeliveryFrame(std::string(11, '\0'), &waiter, &status), B_BAD_DATA);
    std::string header;
    // The limit holds for the sender as well: a header that the reader would refuse is not made.
    EXPECT_EQ(BPrivate::MakeFrameHeader(1, BPrivate::kMaxFramePayload + 1, &header),
              B_POSIX_EMSGSIZE);
}
