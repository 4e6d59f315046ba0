// BPopUpMenu: a menu that a menu bar shows as a pull-down list, by default
// in radio mode and titled with the marked item's label.
#pragma once

#include "Menu.h"

class BPopUpMenu : public BMenu {
public:
    BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
               menu_layout layout = B_ITEMS_IN_COLUMN);
};
