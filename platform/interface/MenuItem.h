// BMenuItem: an entry of a menu with a label, an optional shortcut and a
// message, or the title of a submenu. Choosing it in a menu bar marks it
// (in a radio-mode menu) and invokes it, in the window's thread.
#pragma once

#include "Invoker.h"

#include <String.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMenu;
class BMessage;

class BMenuItem {
public:
    // shortcut is a character typed with the command key (Ctrl) and the
    // modifiers; the menu shows it. The item owns message.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // The title of submenu, which the item owns; its label is the menu's name.
    explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    virtual ~BMenuItem();
    BMenuItem(const BMenuItem&) = delete;
    BMenuItem& operator=(const BMenuItem&) = delete;

    const char* Label() const { return m_Label.String(); }
    void SetLabel(const char* label);
    // In a radio-mode menu, marking one item unmarks the others; a menu that
    // takes its label from the marked item then shows this label.
    void SetMarked(bool marked);
    bool IsMarked() const { return m_Marked; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }
    char Shortcut(uint32* modifiers = nullptr) const;
    BMessage* Message() const { return m_Invoker.Message(); }
    void SetMessage(BMessage* message); // replaces (and deletes) the old one
    uint32 Command() const;

    // Without a target the window of the menu bar that holds the item is it.
    status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    status_t SetTarget(BMessenger messenger);
    BMessenger Messenger() const;

    BMenu* Menu() const { return m_Menu; }       // the menu that holds it
    BMenu* Submenu() const { return m_Submenu; } // the menu it is the title of
    // Sends a copy of message (the item's own when null) with "when"
    // (int64), "source" (the item) and "index" (its place in its menu) to
    // the target, without waiting.
    virtual status_t Invoke(BMessage* message = nullptr);

private:
    friend class BMenu;

    // The menu that holds the item shows a change of it.
    void Changed();
    BMessenger WindowMessenger() const;

    BString m_Label;
    BPrivate::Invoker m_Invoker;
    char m_Shortcut = 0;
    uint32 m_Modifiers = 0;
    bool m_Marked = false;
    bool m_Enabled = true;
    BMenu* m_Menu = nullptr;
    BMenu* m_Submenu = nullptr;
};
