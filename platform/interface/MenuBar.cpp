// BMenuBar on a MenuBarWidget.
#include "MenuBar.h"

#include "InterfaceThread.h"
#include "MenuBarWidget.h"
#include "MenuItem.h"
#include "PreferredSize.h"
#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <Message.h>

// Turns a tree of menu items into a Qt menu bar and a user's choice back into one of those items.
// CreateWidget and ContentChanged both fill the widget through Rebuild, so it is built anew from
// the current items instead of being patched. A choice returns as a message with a path of
// indices, which MessageReceived follows down the same tree.
BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW, layout), m_ResizeToFit(resizeToFit) {}

void BMenuBar::GetPreferredSize(float* width, float* height) {
    BPrivate::PreferredSize([this] { return CreateWidget(nullptr); }, width, height);
}

// The item at "be:path" is chosen: marked (in a radio-mode menu) and invoked.
void BMenuBar::MessageReceived(BMessage* message) {
    if (message->what != BPrivate::B_WIDGET_INPUT) {
        BMenu::MessageReceived(message);
        return;
    }
    const BMenu* menu = this;
    BMenuItem* item = nullptr;
    int32 index = 0;
    // With the path 1, 0 the first step takes item 1 of the bar and the second takes item 0 of its
    // submenu. An item without a submenu sets menu to null and ends the walk.
    for (int32 step = 0; menu != nullptr && message->FindInt32("be:path", step, &index) == B_OK;
         step++) {
        item = menu->ItemAt(index);
        menu = item != nullptr ? item->Submenu() : nullptr;
    }
    // The items may have changed since the choice was posted, so a path that now ends at no item,
    // a submenu's title or a disabled item is dropped.
    if (item == nullptr || item->Submenu() != nullptr || !item->IsEnabled()) {
        return;
    }
    if (item->Menu()->IsRadioMode()) {
        item->SetMarked(true);
    }
    item->Invoke();
}

void BMenuBar::AttachedToWindow() {
    BMenu::AttachedToWindow();
    if (m_ResizeToFit) {
        ResizeToPreferred();
    }
}

QWidget* BMenuBar::CreateWidget(QWidget* parent) {
    auto* bar = new BPrivate::MenuBarWidget(parent, BPrivate::WidgetInput(this));
    BPrivate::StyleWidget(bar, *this);
    bar->Rebuild(*this);
    return bar;
}

void BMenuBar::ContentChanged() {
    if (Widget() == nullptr) {
        return;
    }
    BPrivate::InterfaceThread::Call([this] {
        // Asked again on the interface thread, as the widget may be gone by the time this runs.
        if (QWidget* widget = Widget()) {
            static_cast<BPrivate::MenuBarWidget*>(widget)->Rebuild(*this);
        }
    });
}
