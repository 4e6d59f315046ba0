// System beep events: named sounds that programs play when something
// happens, and to which the user's sound preferences assign sound files.
//
// The registered names live in $XDG_CONFIG_HOME/Chaffwick/sounds/beep_events,
// one event per line in UTF-8. A line may go on after a tab with the sound
// file chosen for the event; registering an event leaves its line as it is.
#pragma once

#include <SupportDefs.h>

// Registers the event once: a name that is there already is kept as it is.
// B_BAD_VALUE for an empty name, one longer than 255 bytes, one that is not
// UTF-8, or one with a control character (a line break could not be told
// from the next event).
status_t add_system_beep_event(const char* eventName, uint32 flags = 0);
