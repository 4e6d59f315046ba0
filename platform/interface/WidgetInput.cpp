// Widget input posted to the view.
#include "WidgetInput.h"

namespace BPrivate {

// Both short forms build a B_WIDGET_INPUT message and hand it to the last Post, which sends a
// caller's message with its own what-code.
WidgetInput::WidgetInput(const BHandler* view) : m_View(view) {}

void WidgetInput::Post() const {
    BMessage message(B_WIDGET_INPUT);
    Post(message);
}

void WidgetInput::PostValue(int32 value) const {
    BMessage message(B_WIDGET_INPUT);
    message.AddInt32("be:value", value);
    Post(message);
}

void WidgetInput::Post(BMessage& message) const {
    m_View.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
