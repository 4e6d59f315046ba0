// Constants of the interface kit: kinds of alert and how an alert sizes and
// spaces its buttons; key codes; how a view follows its parent's edges and
// what it asks of its window; kinds of window; control values; menu layouts.
#pragma once

#include <SupportDefs.h>

enum alert_type {
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

enum button_width {
    B_WIDTH_AS_USUAL,    // at least the usual width, wider for a long label
    B_WIDTH_FROM_WIDEST, // every button as wide as the widest label needs
    B_WIDTH_FROM_LABEL,  // each button as wide as its own label needs
};

enum button_spacing {
    B_EVEN_SPACING,   // the same gap between all buttons
    B_OFFSET_SPACING, // the first button set apart on the left
};

// The bytes that KeyDown receives for keys without a character.
enum {
    B_HOME = 1,
    B_END = 4,
    B_BACKSPACE = 8,
    B_TAB = 9,
    B_ENTER = 10,
    B_PAGE_UP = 11,
    B_PAGE_DOWN = 12,
    B_ESCAPE = 27,
    B_LEFT_ARROW = 28,
    B_RIGHT_ARROW = 29,
    B_UP_ARROW = 30,
    B_DOWN_ARROW = 31,
    B_DELETE = 127,
};

// Modifier keys held with a key or a click ("modifiers" of B_KEY_DOWN and
// B_MOUSE_DOWN). Control, the shortcut key here, counts as Command too.
enum : int32 {
    B_SHIFT_KEY = 0x01,
    B_COMMAND_KEY = 0x02,
    B_CONTROL_KEY = 0x04,
    B_OPTION_KEY = 0x40,
};

// Resizing modes: which of the parent's edges each of the view's edges
// follows when the parent is resized. Four nibbles, from the high one: top,
// left, bottom, right edge; each names the parent edge it keeps its distance
// to (1 top, 2 left, 3 bottom, 4 right, 5 the centre; 0 as 1 or 2).
enum : uint32 {
    B_FOLLOW_NONE = 0,
    B_FOLLOW_LEFT = 0x0202,
    B_FOLLOW_RIGHT = 0x0404,
    B_FOLLOW_LEFT_RIGHT = 0x0204,
    B_FOLLOW_H_CENTER = 0x0505,
    B_FOLLOW_TOP = 0x1010,
    B_FOLLOW_BOTTOM = 0x3030,
    B_FOLLOW_TOP_BOTTOM = 0x1030,
    B_FOLLOW_V_CENTER = 0x5050,
    B_FOLLOW_ALL_SIDES = 0x1234,
    B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
};

// View flags.
enum : uint32 {
    B_FULL_UPDATE_ON_RESIZE = 0x80000000, // redraw all of the view when resized
    B_WILL_DRAW = 0x20000000,             // the view draws in Draw
    B_PULSE_NEEDED = 0x10000000,          // Pulse is called at the window's pulses
    B_NAVIGABLE_JUMP = 0x08000000,        // a stop of keyboard navigation between groups
    B_FRAME_EVENTS = 0x04000000,          // FrameResized and FrameMoved are called
    B_NAVIGABLE = 0x02000000,             // takes the focus by keyboard navigation
};

// Window types, flags and workspaces.
enum window_type {
    B_TITLED_WINDOW = 1,
    B_DOCUMENT_WINDOW = 11,
};

enum : uint32 {
    B_ASYNCHRONOUS_CONTROLS = 0x00080000,
    B_NO_WORKSPACE_ACTIVATION = 0x00000100,
};

constexpr uint32 B_CURRENT_WORKSPACE = 0;

// Control values.
enum : int32 {
    B_CONTROL_OFF = 0,
    B_CONTROL_ON = 1,
};

enum menu_layout {
    B_ITEMS_IN_ROW = 0,
    B_ITEMS_IN_COLUMN,
    B_ITEMS_IN_MATRIX,
};

// What SetFont changes of the view's font.
enum : uint32 {
    B_FONT_SIZE = 0x2,
    B_FONT_SHEAR = 0x4,
    B_FONT_ROTATION = 0x8,
    B_FONT_ALL = 0xFF,
};
