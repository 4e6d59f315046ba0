// BMenu: a list of menu items and submenus. A menu is shown by the menu bar
// that holds it (MenuBar.h): a change of its items, their marks or their
// enabled state reaches the screen through that bar.
#pragma once

#include "InterfaceDefs.h"
#include "View.h"

#include <Messenger.h>

#include <vector>

class BMenuItem;

class BMenu : public BView {
public:
    BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    ~BMenu() override; // deletes the items

    bool AddItem(BMenuItem* item); // the menu owns its items
    bool AddItem(BMenu* submenu);  // as the submenu of a new item
    BMenuItem* ItemAt(int32 index) const;
    int32 CountItems() const { return int32(m_Items.size()); }
    int32 IndexOf(const BMenuItem* item) const; // -1 when not here
    BMenuItem* FindMarked() const;
    menu_layout Layout() const { return m_Layout; }

    // In radio mode, marking an item unmarks the others, and choosing one
    // marks it.
    void SetRadioMode(bool on);
    bool IsRadioMode() const { return m_RadioMode; }
    // The title that shows this menu is the marked item's label.
    void SetLabelFromMarked(bool on);
    bool IsLabelFromMarked() const { return m_LabelFromMarked; }
    status_t SetTargetForItems(BHandler* handler);
    status_t SetTargetForItems(BMessenger messenger);

    BMenuItem* Superitem() const { return m_Superitem; } // the item whose submenu this is
    BMenu* Supermenu() const;
    // The title this menu shows in its bar: the marked item's label when the
    // label comes from it and one is marked, else the menu's name.
    const char* Title() const;

protected:
    // For a menu shown as a view of its own (a menu bar).
    BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);
    // An item, a mark or an enabled state changed: the base passes it up to
    // the menu that holds this one; the menu bar shows it.
    virtual void ContentChanged();

private:
    friend class BMenuItem;

    void Unmark(const BMenuItem* except);

    std::vector<BMenuItem*> m_Items;
    menu_layout m_Layout;
    bool m_RadioMode = false;
    bool m_LabelFromMarked = false;
    BMenuItem* m_Superitem = nullptr;
};
