// BMenuItem: label, mark, enabled state, shortcut, message and target.
#include "MenuItem.h"

#include "Menu.h"

#include <Message.h>
#include <Window.h>

// Holds one menu entry and passes changes of its label, mark or enabled state to the menu that
// holds it, through Changed. The message and the target live in m_Invoker; Messenger and Invoke
// also give it the window found at the top of the chain of menus, for an item without a target of
// its own. An item outside a menu changes without telling anyone.
BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : m_Label(label), m_Invoker(message), m_Shortcut(shortcut), m_Modifiers(modifiers) {}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : m_Label(submenu != nullptr ? submenu->Name() : ""), m_Invoker(message), m_Submenu(submenu) {
    if (m_Submenu != nullptr) {
        m_Submenu->m_Superitem = this;
    }
}

BMenuItem::~BMenuItem() {
    // Deleting null does nothing, so an item without a submenu needs no check.
    delete m_Submenu;
}

void BMenuItem::SetLabel(const char* label) {
    m_Label.SetTo(label);
    Changed();
}

void BMenuItem::SetMarked(bool marked) {
    // Unmarking skips this step, so a radio-mode menu can be left with no marked item.
    if (marked && m_Menu != nullptr && m_Menu->IsRadioMode()) {
        m_Menu->Unmark(this);
    }
    m_Marked = marked;
    Changed();
}

void BMenuItem::SetEnabled(bool enabled) {
    m_Enabled = enabled;
    Changed();
}

char BMenuItem::Shortcut(uint32* modifiers) const {
    if (modifiers != nullptr) {
        *modifiers = m_Modifiers;
    }
    return m_Shortcut;
}

void BMenuItem::SetMessage(BMessage* message) {
    m_Invoker.SetMessage(message);
}

uint32 BMenuItem::Command() const {
    return m_Invoker.Command();
}

status_t BMenuItem::SetTarget(const BHandler* handler, const BLooper* looper) {
    return m_Invoker.SetTarget(handler, looper);
}

status_t BMenuItem::SetTarget(BMessenger messenger) {
    return m_Invoker.SetTarget(std::move(messenger));
}

BMessenger BMenuItem::Messenger() const {
    return m_Invoker.Messenger(WindowMessenger());
}

status_t BMenuItem::Invoke(BMessage* message) {
    // The index is looked up at each call, since an item's place can change; outside a menu it is
    // -1.
    return m_Invoker.Invoke(message, this, WindowMessenger(),
                            m_Menu != nullptr ? m_Menu->IndexOf(this) : -1);
}

// The window of the bar at the top of the item's menus.
BMessenger BMenuItem::WindowMessenger() const {
    // For an item in a submenu of a bar, top moves from the submenu to the bar, whose window is
    // used. Without a menu, the messenger is made from a null window.
    const BMenu* top = m_Menu;
    while (top != nullptr && top->Supermenu() != nullptr) {
        top = top->Supermenu();
    }
    return BMessenger(top != nullptr ? top->Window() : nullptr);
}

void BMenuItem::Changed() {
    if (m_Menu != nullptr) {
        m_Menu->ContentChanged();
    }
}
