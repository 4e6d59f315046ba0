// The dialog of a BAlert; see AlertDialog.h.
#include "AlertDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace BPrivate {

namespace {

// Builds the alert's dialog from its own copy of the content: the message row first, then the
// button row, then the button widths, which come last because SizeButtons walks the m_Buttons that
// MakeButtonRow fills. A pressed button ends the dialog by passing its index to done. Shortcut
// keys and Escape click that same button instead of ending the dialog themselves, so they give the
// same result as the mouse.
constexpr int kUsualButtonWidth = 75;
constexpr int kLabelPadding = 12; // on each side of a button's label
constexpr int kMinimumTextWidth = 240;
constexpr int kIconSize = 32;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The icon of an alert type; none for B_EMPTY_ALERT.
QIcon IconOf(alert_type type) {
    QStyle* style = QApplication::style();
    switch (type) {
    case B_INFO_ALERT:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case B_IDEA_ALERT:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case B_WARNING_ALERT:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case B_STOP_ALERT:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case B_EMPTY_ALERT:
        break;
    }
    return {};
}

} // namespace

AlertDialog::AlertDialog(const AlertContent& content) : m_Content(content) {
    setObjectName("BAlert");
    setWindowTitle(FromUtf8(m_Content.title));
    // An alert ends only through its buttons: no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(MakeMessageRow());
    layout->addLayout(MakeButtonRow());
    SizeButtons();
}

QLayout* AlertDialog::MakeMessageRow() {
    auto* row = new QHBoxLayout;
    QIcon icon = IconOf(m_Content.type);
    // An empty alert has a null icon; it gets no icon label, and the text takes the whole row.
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName("icon");
        iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
        row->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(this);
    text->setObjectName("text");
    // Left to itself, QLabel guesses the format, and a text with tags such as <b> would be shown
    // as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(kMinimumTextWidth);
    text->setText(FromUtf8(m_Content.text));
    row->addWidget(text, 1);
    return row;
}

QLayout* AlertDialog::MakeButtonRow() {
    auto* row = new QHBoxLayout;
    // Offset spacing puts the stretch after button0: of three buttons, the first stands left and
    // the other two right. A single button has nothing to be set apart from, so it gets the
    // leading stretch and stays right.
    const bool offset = m_Content.spacing == B_OFFSET_SPACING && m_Content.buttons.size() > 1;
    if (!offset) {
        row->addStretch(1);
    }
    for (size_t index = 0; index < m_Content.buttons.size(); index++) {
        auto* button = new QPushButton(FromUtf8(m_Content.buttons[index]), this);
        button->setObjectName(QString("button%1").arg(index));
        // The index is captured by value, as the loop goes on changing its own. Results 0 and 1
        // equal QDialog's Rejected and Accepted, but here they mean buttons.
        connect(button, &QPushButton::clicked, this, [this, index] { done(int(index)); });
        row->addWidget(button);
        if (offset && index == 0) {
            row->addStretch(1);
        }
        m_Buttons.push_back(button);
    }
    // Needs at least one button, as the constructor requires.
    m_Buttons.back()->setDefault(true);
    m_Buttons.back()->setFocus();
    return row;
}

// The width that a button's label needs, apart from the style's own minimum.
static int LabelWidth(const QPushButton* button) {
    return button->fontMetrics().horizontalAdvance(button->text()) + 2 * kLabelPadding;
}

void AlertDialog::SizeButtons() {
    int widest = 0;
    for (QPushButton* button : m_Buttons) {
        widest = std::max(widest, LabelWidth(button));
    }
    for (QPushButton* button : m_Buttons) {
        int needed = LabelWidth(button);
        switch (m_Content.width) {
        case B_WIDTH_AS_USUAL:
            // A label 40 pixels wide needs 40 + 2 * 12 = 64 and gets 75; one of 100 needs 124 and
            // gets it.
            button->setFixedWidth(std::max(needed, kUsualButtonWidth));
            break;
        case B_WIDTH_FROM_WIDEST:
            button->setFixedWidth(widest);
            break;
        case B_WIDTH_FROM_LABEL:
            button->setFixedWidth(needed);
            break;
        }
    }
}

// QDialog calls this for Escape and for a close request. The base version is not called, so
// without a B_ESCAPE button the dialog stays open.
void AlertDialog::reject() {
    PressShortcut(B_ESCAPE);
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plainKey = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Escape is left to QDialog, which calls reject. Keypad keys count as plain. The limit of 0x80
    // keeps the cast to char from changing the character.
    if (event->key() != Qt::Key_Escape && plainKey && text.size() == 1 &&
        text[0].unicode() < 0x80 && PressShortcut(char(text[0].unicode()))) {
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AlertDialog::PressShortcut(char key) {
    for (size_t index = 0; index < m_Content.shortcuts.size(); index++) {
        // Shortcuts and buttons share their indexes; if two buttons have the same key, the
        // leftmost wins.
        if (m_Content.shortcuts[index] == key) {
            m_Buttons[index]->click();
            return true;
        }
    }
    return false;
}

} // namespace BPrivate
