// BStringView: a line of text that the user cannot change, shown by a
// QLabel in the view's font.
#pragma once

#include "View.h"

#include <String.h>

class BStringView : public BView {
public:
    BStringView(BRect frame, const char* name, const char* text,
                uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

    void SetText(const char* text);
    const char* Text() const { return m_Text.String(); }
    void GetPreferredSize(float* width, float* height) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    BString m_Text;
};
