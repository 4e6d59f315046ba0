// What an alert shows: the parts of a BAlert that its dialog is built from.
#pragma once

#include "InterfaceDefs.h"

#include <string>
#include <vector>

namespace BPrivate {

struct AlertContent {
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // from left to right
    std::vector<char> shortcuts;      // one key a button; 0 for none
    button_width width = B_WIDTH_AS_USUAL;
    button_spacing spacing = B_EVEN_SPACING;
    alert_type type = B_INFO_ALERT;
};

} // namespace BPrivate
