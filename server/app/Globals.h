// Program-wide state of ChaffwickServer that is not part of the application
// object.
#pragma once

#include "ServerSignature.h"

#include <SupportDefs.h>

#include <atomic>

class BCursor;
class BMessenger;
class CommanderLooper;

extern bool g_CommandLineMode; // started with one or more arguments
extern bool g_ServerMode;      // the ServerMode setting
// Started with CHAFFWICK_QUIET=1 by a client or a service manager that keeps
// the output in a log: no usage text, and errors on the standard error
// stream, since nobody answers a dialog of a server started unattended.
extern bool g_QuietStart;
// -1 idle, 0 quit when the command looper is idle, N > 0 pulses left. Written
// by the application thread and by the command looper's thread.
extern std::atomic<int32> g_QuitCountdown;
extern CommanderLooper* g_CommanderLooperPntr;
extern BMessenger* g_CommanderMessenger;
extern BCursor* g_BusyCursor; // null while there is no busy cursor

extern const char* const g_SettingsDirectoryName;
