// Constants of the interface kit: the kinds of alert, how an alert sizes and
// spaces its buttons, and the key code of Escape for shortcuts.
#pragma once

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

enum {
    B_ESCAPE = 27,
};
