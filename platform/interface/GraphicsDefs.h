// Colours and drawing modes of the interface kit.
#pragma once

#include <SupportDefs.h>

struct rgb_color {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;

    bool operator==(const rgb_color& other) const {
        return red == other.red && green == other.green && blue == other.blue &&
               alpha == other.alpha;
    }
    bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

// A view whose view colour is this one is not filled before Draw.
constexpr rgb_color B_TRANSPARENT_COLOR = {119, 120, 121, 0};

// How drawn pixels combine with those already there. B_OP_COPY replaces
// them with the high colour; B_OP_OVER draws the high colour and leaves
// the pixels the shape does not cover (text between the letters) alone.
enum drawing_mode {
    B_OP_COPY,
    B_OP_OVER,
};

// The colours of the desktop's own palette that the kit gives out.
enum color_which {
    B_PANEL_BACKGROUND_COLOR = 1,
    B_PANEL_TEXT_COLOR = 10,
};

rgb_color ui_color(color_which which);
