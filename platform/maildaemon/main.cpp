// chaffwick-maildaemon: runs and edits the mail daemon's chains.
#include "CommandLine.h"

#include <ProgramEnd.h>

int main(int argc, char** argv) {
    const int status = MailDaemon::RunCommandLine(argc, argv);
    // The interface kit's thread ends before the exit handlers run.
    BPrivate::RunProgramEnd();
    return status;
}
