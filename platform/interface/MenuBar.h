// BMenuBar: a bar that shows its menus by their titles (a QMenuBar). A
// pop-up menu added to it shows the marked item's label as its title when it
// takes its label from the marked item. Choosing an item marks it (in a
// radio-mode menu) and invokes it, in the window's thread.
#pragma once

#include "Menu.h"

class BMenuBar : public BMenu {
public:
    // With resizeToFit the bar takes its preferred size when it joins a
    // window.
    BMenuBar(BRect frame, const char* name,
             uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
             menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);

    // Qt's size hint for the bar with its current titles.
    void GetPreferredSize(float* width, float* height) override;
    void MessageReceived(BMessage* message) override;

protected:
    void AttachedToWindow() override;
    QWidget* CreateWidget(QWidget* parent) override;
    void ContentChanged() override;

private:
    bool m_ResizeToFit;
};
