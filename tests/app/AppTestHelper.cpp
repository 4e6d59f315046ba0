// app_test_helper ARGUMENTS...: a small application that the cross-process
// tests start as a server, or as a second copy of one. It runs under the
// signature in $APP_TEST_SIGNATURE and reports on its standard output, one
// line each: "init STATUS" after construction, "argv ARG..." (tab-separated,
// with "cwd" and the directory last), "refs PATH...", "ready", "quit". It
// answers B_GET_PROPERTY of "Name" with its signature as "result" and its
// process id as "pid", 'ECHO' with a copy of the message, and 'SLOW' with
// B_REPLY after the int64 "delay" microseconds (reporting "slow" first). With $APP_TEST_GATE set it
// first waits for the end of its standard input, so that the tests can start
// several copies at one moment.
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <OS.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32 kEchoCode = FourCC('E', 'C', 'H', 'O');
constexpr uint32 kSlowCode = FourCC('S', 'L', 'O', 'W');

class HelperApp : public BApplication {
public:
    explicit HelperApp(const char* signature) : BApplication(signature) {}

    void ArgvReceived(int32 argc, char** argv) override {
        std::string line = "argv";
        for (int32 i = 0; i < argc; i++)
            line += std::string("\t") + argv[i];
        line += std::string("\tcwd\t") + CurrentMessage()->GetString("cwd", "");
        printf("%s\n", line.c_str());
    }

    void RefsReceived(BMessage* message) override {
        std::string line = "refs";
        entry_ref ref;
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
            line += std::string("\t") + ref.Path();
        printf("%s\n", line.c_str());
    }

    void ReadyToRun() override { printf("ready\n"); }

    bool QuitRequested() override {
        printf("quit\n");
        return true;
    }

    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                               const char* property) override {
        if (strcmp(property, "Name") == 0)
            return this;
        return BApplication::ResolveSpecifier(message, index, specifier, what, property);
    }

    void MessageReceived(BMessage* message) override {
        if (message->what == B_GET_PROPERTY) {
            BMessage reply(B_REPLY);
            reply.AddString("result", Signature());
            reply.AddInt32("pid", int32(getpid()));
            message->SendReply(&reply);
        } else if (message->what == kEchoCode) {
            BMessage reply(*message);
            reply.what = B_REPLY;
            message->SendReply(&reply);
        } else if (message->what == kSlowCode) {
            printf("slow\n");
            snooze(message->GetInt64("delay", 0));
            message->SendReply(B_REPLY);
        } else {
            BApplication::MessageReceived(message);
        }
    }
};

void WaitForGate() {
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
    }
}

} // namespace

int main(int, char**) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* signature = getenv("APP_TEST_SIGNATURE");
    if (signature == nullptr)
        return 2;
    if (getenv("APP_TEST_GATE") != nullptr)
        WaitForGate();
    HelperApp app(signature);
    printf("init %d\n", int(app.InitCheck()));
    if (app.InitCheck() == B_OK)
        app.Run();
    return 0;
}
