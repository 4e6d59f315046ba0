// chaffwick_test_send SIGNATURE CODE: sends a message with the four-character
// what-code CODE to the running application SIGNATURE, waits (at most five
// seconds) for the reply and prints its what-code. Exits with 1 when no
// application answers.
#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || strlen(argv[2]) != 4) {
        fprintf(stderr, "usage: %s SIGNATURE CODE\n", argv[0]);
        return 2;
    }
    status_t status = B_OK;
    BMessenger target(argv[1], -1, &status);
    if (status != B_OK) {
        printf("no target: %s\n", StatusText(status));
        return 1;
    }
    const char* code = argv[2];
    BMessage message(FourCC(code[0], code[1], code[2], code[3]));
    BMessage reply;
    status = target.SendMessage(&message, &reply, 5000000, 5000000);
    if (status != B_OK) {
        printf("send failed: %s\n", StatusText(status));
        return 1;
    }
    printf("reply %c%c%c%c\n", char(reply.what >> 24), char(reply.what >> 16),
           char(reply.what >> 8), char(reply.what));
    return 0;
}
