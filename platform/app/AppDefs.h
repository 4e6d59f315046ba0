// Message codes and constants of the application kit.
#pragma once

#include <SupportDefs.h>

// The codes travel between processes and into flattened files, so a changed value breaks the
// exchange with whatever still uses the old one.
enum : uint32 {
    // System messages.
    B_ABOUT_REQUESTED = FourCC('_', 'A', 'B', 'R'),
    B_ARGV_RECEIVED = FourCC('_', 'A', 'R', 'G'),
    B_CANCEL = FourCC('_', 'C', 'N', 'C'),
    B_MESSAGE_NOT_UNDERSTOOD = FourCC('M', 'N', 'O', 'T'),
    B_NO_REPLY = FourCC('_', 'N', 'R', 'P'),
    B_PULSE = FourCC('_', 'P', 'U', 'L'),
    B_QUIT_REQUESTED = FourCC('_', 'Q', 'R', 'Q'),
    B_READY_TO_RUN = FourCC('_', 'R', 'T', 'R'),
    B_REFS_RECEIVED = FourCC('_', 'R', 'R', 'C'),
    B_REPLY = FourCC('R', 'P', 'L', 'Y'),
    B_SIMPLE_DATA = FourCC('D', 'A', 'T', 'A'),
    B_MOUSE_WHEEL_CHANGED = FourCC('_', 'M', 'W', 'C'),

    // Input of the interface kit's views.
    B_KEY_DOWN = FourCC('_', 'K', 'Y', 'D'),
    B_MOUSE_DOWN = FourCC('_', 'M', 'D', 'N'),

    // Scripting commands.
    B_SET_PROPERTY = FourCC('P', 'S', 'E', 'T'),
    B_GET_PROPERTY = FourCC('P', 'G', 'E', 'T'),
    B_CREATE_PROPERTY = FourCC('P', 'C', 'R', 'T'),
    B_DELETE_PROPERTY = FourCC('P', 'D', 'E', 'L'),
    B_COUNT_PROPERTIES = FourCC('P', 'C', 'N', 'T'),
    B_EXECUTE_PROPERTY = FourCC('P', 'E', 'X', 'E'),
    B_GET_SUPPORTED_SUITES = FourCC('S', 'U', 'I', 'T'),
};

// Specifier forms ("what" of a specifier message).
enum : int32 {
    B_NO_SPECIFIER = 0,
    B_DIRECT_SPECIFIER = 1,
    // Counted on from B_DIRECT_SPECIFIER, up to 7 for B_ID_SPECIFIER. A form inserted in between
    // would shift those after it and change the meaning of messages already flattened.
    B_INDEX_SPECIFIER,
    B_REVERSE_INDEX_SPECIFIER,
    B_RANGE_SPECIFIER,
    B_REVERSE_RANGE_SPECIFIER,
    B_NAME_SPECIFIER,
    B_ID_SPECIFIER,
    // Stands well apart from the forms above, leaving 8 to 127 unused.
    B_SPECIFIERS_END = 128,
};

// Thread priorities, as the loopers take them.
enum : int32 {
    // A larger number is more urgent; those from 100 up are the real-time range.
    B_LOW_PRIORITY = 5,
    B_NORMAL_PRIORITY = 10,
    B_DISPLAY_PRIORITY = 15,
    B_URGENT_DISPLAY_PRIORITY = 20,
    B_REAL_TIME_DISPLAY_PRIORITY = 100,
    B_URGENT_PRIORITY = 110,
    B_REAL_TIME_PRIORITY = 120,
};

// Counts messages, not bytes.
constexpr int32 B_LOOPER_PORT_DEFAULT_CAPACITY = 200;

// Application launch flags.
enum : uint32 {
    // Being 0, this can't be tested as a bit: compare the launch bits with it instead.
    B_SINGLE_LAUNCH = 0x0,
    B_MULTIPLE_LAUNCH = 0x1,
    B_EXCLUSIVE_LAUNCH = 0x2,
};
