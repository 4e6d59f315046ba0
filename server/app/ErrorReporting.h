// The one way the program shows a message to a person.
#pragma once

#include <SupportDefs.h>

// Shows message (with the code and its text appended when errorNumber is not
// 0) under title: on the standard error stream in command-line or server
// mode, otherwise as a modal alert in the calling thread. Any thread may call
// it.
void DisplayErrorMessage(const char* message = nullptr, int32 errorNumber = 0,
                         const char* title = nullptr);
