// The application object a fuzzer works with, one for the whole run.
#pragma once

#include "CWKApp.h"

#include <string>

// Made on first use in a private temporary home (HOME and every XDG directory
// point into it), so that it meets neither the user's files nor a running
// server. At exit the changed flags are dropped, so the destructor saves
// nothing, and the home is removed. Aborts if it cannot be made.
CWKApp& FuzzApplication();

// The directory of that private home.
const std::string& FuzzHomeDirectory();
