/*
 * Defines the program-wide state; the countdown starts at -1 because 0 would let a pulse request
 * quitting.
 */
#include "Globals.h"

bool g_CommandLineMode = false;
bool g_ServerMode = false;
bool g_QuietStart = false;
std::atomic<int32> g_QuitCountdown{-1};
CommanderLooper* g_CommanderLooperPntr = nullptr;
BMessenger* g_CommanderMessenger = nullptr;
BCursor* g_BusyCursor = nullptr;

const char* const g_SettingsDirectoryName = "Chaffwick";
