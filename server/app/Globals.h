// Program-wide state of ChaffwickServer that is not part of the application
// object.
#pragma once

#include <SupportDefs.h>

class BCursor;
class BMessenger;
class CommanderLooper;

extern bool g_CommandLineMode;  // started with one or more arguments
extern bool g_ServerMode;       // the ServerMode setting
extern int32 g_QuitCountdown;   // -1 idle, 0 quit when idle, N > 0 pulses left
extern CommanderLooper* g_CommanderLooperPntr;
extern BMessenger* g_CommanderMessenger;
extern BCursor* g_BusyCursor; // null while there is no busy cursor

extern const char* const g_CWKAppSignature;
extern const char* const g_SettingsDirectoryName;
