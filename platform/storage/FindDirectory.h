// find_directory: the well-known directories of this platform.
#pragma once

#include <SupportDefs.h>

class BPath;

enum directory_which {
    B_USER_DIRECTORY,          // $HOME
    B_USER_SETTINGS_DIRECTORY, // $XDG_CONFIG_HOME, default ~/.config
    B_USER_DATA_DIRECTORY,     // $XDG_DATA_HOME, default ~/.local/share
    B_USER_CACHE_DIRECTORY,    // $XDG_CACHE_HOME, default ~/.cache
    B_USER_STATE_DIRECTORY,    // $XDG_STATE_HOME, default ~/.local/state (logs, history)
    B_SYSTEM_TEMP_DIRECTORY,   // $TMPDIR, default /tmp
};

// Fills path with the directory; creates it (with its parents) when asked.
status_t find_directory(directory_which which, BPath* path, bool createIt = false);
