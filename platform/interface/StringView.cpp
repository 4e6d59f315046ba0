// BStringView as a QLabel.
#include "StringView.h"

#include "InterfaceThread.h"
#include "PreferredSize.h"
#include "WidgetStyle.h"

#include <QLabel>

// Keeps the text in m_Text and mirrors it in a label while a widget exists. Text set earlier is
// picked up when CreateWidget runs, which GetPreferredSize also uses, without a parent, to measure
// the current text.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), m_Text(text) {}

void BStringView::SetText(const char* text) {
    m_Text.SetTo(text);
    if (Widget() == nullptr) {
        return;
    }
    BPrivate::InterfaceThread::Call([this] {
        // The widget is fetched again here in case it went away before the call ran.
        if (auto* label = static_cast<QLabel*>(Widget())) {
            label->setText(QString::fromUtf8(m_Text.String()));
        }
    });
}

void BStringView::GetPreferredSize(float* width, float* height) {
    BPrivate::PreferredSize([this] { return CreateWidget(nullptr); }, width, height);
}

QWidget* BStringView::CreateWidget(QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(m_Text.String()), parent);
    BPrivate::StyleWidget(label, *this);
    // By default QLabel guesses the format and would render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
