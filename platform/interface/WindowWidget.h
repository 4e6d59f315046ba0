// The Qt window of a BWindow, on the interface thread. What the desktop does
// to it (closing, resizing, moving the keyboard focus) is posted to the
// BWindow, never waited for: the BWindow decides in its own thread.
#pragma once

#include <Messenger.h>

#include <QWidget>

namespace BPrivate {

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(const BMessenger& window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now) const;
    void Post(uint32 command) const;

    BMessenger m_Window;
};

} // namespace BPrivate
