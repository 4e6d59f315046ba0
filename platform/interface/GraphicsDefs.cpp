// The desktop palette's colours that the kit gives out: the original
// platform's panel grey and black text.
#include "GraphicsDefs.h"

rgb_color ui_color(color_which which) {
    switch (which) {
    case B_PANEL_BACKGROUND_COLOR:
        return {216, 216, 216, 255};
    case B_PANEL_TEXT_COLOR:
        return {0, 0, 0, 255};
    }
    return {0, 0, 0, 255};
}
