// BMenu: the items, radio mode and label from the marked item.
#include "Menu.h"

#include "MenuItem.h"

#include <algorithm>

// The frame starts empty, as this menu is shown through the bar that holds it.
BMenu::BMenu(const char* name, menu_layout layout)
    : BMenu(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, layout) {}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags), m_Layout(layout) {}

BMenu::~BMenu() {
    for (BMenuItem* item : m_Items) {
        delete item;
    }
}

// An item that already belongs to a menu is refused, so no two menus delete it; on false the
// caller still owns it. In radio mode a marked newcomer wins over the item marked before. The
// change is announced last, when list and marks are final.
bool BMenu::AddItem(BMenuItem* item) {
    if (item == nullptr || item->m_Menu != nullptr) {
        return false;
    }
    item->m_Menu = this;
    m_Items.push_back(item);
    if (m_RadioMode && item->IsMarked()) {
        Unmark(item);
    }
    ContentChanged();
    return true;
}

// The submenu is checked before the item is made, so a refusal allocates nothing.
bool BMenu::AddItem(BMenu* submenu) {
    if (submenu == nullptr || submenu->m_Superitem != nullptr) {
        return false;
    }
    return AddItem(new BMenuItem(submenu));
}

BMenuItem* BMenu::ItemAt(int32 index) const {
    return index >= 0 && index < CountItems() ? m_Items[size_t(index)] : nullptr;
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    return found != m_Items.end() ? int32(found - m_Items.begin()) : -1;
}

// Outside radio mode several items may be marked; the first in list order is returned.
BMenuItem* BMenu::FindMarked() const {
    const auto found = std::find_if(m_Items.begin(), m_Items.end(),
                                    [](BMenuItem* item) { return item->IsMarked(); });
    return found != m_Items.end() ? *found : nullptr;
}

// Turning the mode on keeps only the first mark: with items 1 and 3 marked, 1 stays. Turning it
// off changes no marks.
void BMenu::SetRadioMode(bool on) {
    m_RadioMode = on;
    if (BMenuItem* marked = FindMarked(); on && marked != nullptr) {
        Unmark(marked);
    }
    ContentChanged();
}

void BMenu::SetLabelFromMarked(bool on) {
    m_LabelFromMarked = on;
    ContentChanged();
}

// A failure does not stop the loop, so the remaining items still get their target; the last
// failure is the one returned.
status_t BMenu::SetTargetForItems(BHandler* handler) {
    status_t result = B_OK;
    for (BMenuItem* item : m_Items) {
        if (status_t status = item->SetTarget(handler); status != B_OK) {
            result = status;
        }
    }
    return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger) {
    for (BMenuItem* item : m_Items) {
        item->SetTarget(messenger);
    }
    return B_OK;
}

BMenu* BMenu::Supermenu() const {
    return m_Superitem != nullptr ? m_Superitem->Menu() : nullptr;
}

const char* BMenu::Title() const {
    const BMenuItem* marked = m_LabelFromMarked ? FindMarked() : nullptr;
    return marked != nullptr ? marked->Label() : Name();
}

// Climbs one menu at a time through the virtual call, until an override handles it or a menu has
// no holder. A change in a menu that is not yet attached therefore goes nowhere.
void BMenu::ContentChanged() {
    if (BMenu* holder = Supermenu()) {
        holder->ContentChanged();
    }
}

// Clears the marks directly and announces nothing, so the callers here follow it with a single
// ContentChanged.
void BMenu::Unmark(const BMenuItem* except) {
    for (BMenuItem* item : m_Items) {
        if (item != except) {
            item->m_Marked = false;
        }
    }
}
