// How a view's own widget takes on the view: its font at its size in pixels,
// whatever the screen's resolution (as BFont measures it), and keyboard focus
// by Tab for a view that is B_NAVIGABLE, never by a click, so that clicking a
// button leaves the focus where it was (a text field still takes it, to be
// typed in); labels shown as they are.
#pragma once

#include <QFont>
#include <QString>

class BView;
class QWidget;

namespace BPrivate {

QFont WidgetFont(const BView& view);
// Gives widget the view's font and focus policy; on the interface thread.
void StyleWidget(QWidget* widget, const BView& view);
// A label for a Qt button, action or menu title, where '&' would otherwise
// mark a mnemonic and vanish.
QString ButtonText(const char* label);

} // namespace BPrivate
