// A BMenuBar's menus as QMenus and QActions.
#include "MenuBarWidget.h"

#include "Menu.h"
#include "MenuItem.h"
#include "WidgetStyle.h"

#include <Message.h>

#include <QAction>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <cctype>

namespace BPrivate {

namespace {

// The item's shortcut key, typed with Ctrl (the command key here).
QKeySequence ShortcutOf(const BMenuItem& item) {
    const char key = item.Shortcut();
    if (key == 0) {
        return {};
    }
    const int upper = std::toupper(static_cast<unsigned char>(key));
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(upper)));
}

// The property of a title action that keeps its whole text.
constexpr const char* kWholeTitle = "chaffwickWholeTitle";

// Room that the style gives an item of the bar around its text.
constexpr int kTitlePadding = 16;

} // namespace

MenuBarWidget::MenuBarWidget(QWidget* parent, WidgetInput input)
    : QMenuBar(parent), m_Input(std::move(input)) {
    setNativeMenuBar(false);
}

void MenuBarWidget::Rebuild(const BMenu& bar) {
    // Takes every action out first, so no old title stays until the old
    // menus are gone; they may be open, so they go once their events ran.
    clear();
    for (QMenu* menu : findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        menu->deleteLater();
    }
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        delete action;
    }
    AddItems(this, bar, {});
    FitTitles();
}

void MenuBarWidget::resizeEvent(QResizeEvent* event) {
    QMenuBar::resizeEvent(event);
    FitTitles();
}

// QMenuBar moves a title that does not fit behind its extension button, where
// nobody sees it; a pop-up's title is its marked item's label, which may well
// be wider than the bar. So each title is cut to its share of the bar.
void MenuBarWidget::FitTitles() {
    const QList<QAction*> titles = actions();
    if (titles.isEmpty()) {
        return;
    }
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this) +
                             style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this));
    const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    const int share =
        std::max(0, (width() - margins) / int(titles.size()) - spacing - kTitlePadding);
    for (QAction* title : titles) {
        const QString whole = title->property(kWholeTitle).toString();
        title->setText(fontMetrics().elidedText(whole, Qt::ElideRight, share).replace('&', "&&"));
    }
}

void MenuBarWidget::AddItems(QWidget* into, const BMenu& menu, const std::vector<int32>& path) {
    for (int32 index = 0; index < menu.CountItems(); index++) {
        const BMenuItem& item = *menu.ItemAt(index);
        std::vector<int32> place = path;
        place.push_back(index);
        if (const BMenu* submenu = item.Submenu()) {
            auto* shown = new QMenu(ButtonText(submenu->Title()), into);
            shown->menuAction()->setProperty(kWholeTitle, QString::fromUtf8(submenu->Title()));
            shown->setEnabled(item.IsEnabled());
            into->addAction(shown->menuAction());
            AddItems(shown, *submenu, place);
            continue;
        }
        auto* action = new QAction(ButtonText(item.Label()), into);
        action->setProperty(kWholeTitle, QString::fromUtf8(item.Label()));
        action->setCheckable(menu.IsRadioMode() || item.IsMarked());
        action->setChecked(item.IsMarked());
        action->setEnabled(item.IsEnabled());
        action->setShortcut(ShortcutOf(item));
        connect(action, &QAction::triggered, this, [this, place] {
            BMessage chosen(B_WIDGET_INPUT);
            for (int32 step : place) {
                chosen.AddInt32("be:path", step);
            }
            m_Input.Post(chosen);
        });
        into->addAction(action);
    }
}

} // namespace BPrivate
