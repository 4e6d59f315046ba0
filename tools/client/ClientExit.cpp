// The client's one-line complaints.
#include "ClientExit.h"

#include <iostream>

namespace client {

int InputError(const std::string& problem) {
    std::cerr << kProgramName << ": " << problem << std::endl;
    return kUsageError;
}

} // namespace client
