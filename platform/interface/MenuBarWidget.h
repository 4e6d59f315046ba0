// The widget of a BMenuBar: a QMenuBar that shows the bar's menus, rebuilt
// from them whenever they change. Choosing an item posts its place (the
// indices from the bar down, as "be:path") to the bar, in the window's
// thread; marks and invocation happen there. Titles too wide for the bar
// are cut with an ellipsis; the menus list the whole labels.
#pragma once

#include "WidgetInput.h"

#include <SupportDefs.h>

#include <QMenuBar>

#include <vector>

class BMenu;

namespace BPrivate {

class MenuBarWidget : public QMenuBar {
public:
    MenuBarWidget(QWidget* parent, WidgetInput input);

    // On the interface thread, while the bar's window waits for it.
    void Rebuild(const BMenu& bar);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitTitles();
    void AddItems(QWidget* into, const BMenu& menu, const std::vector<int32>& path);

    WidgetInput m_Input;
};

} // namespace BPrivate
