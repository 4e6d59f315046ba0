// chaffwick-maildaemon: runs and edits the mail daemon's chains.
#include "CommandLine.h"

int main(int argc, char** argv) {
    return MailDaemon::RunCommandLine(argc, argv);
}
