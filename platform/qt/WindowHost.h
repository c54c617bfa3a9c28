#pragma once
// A Qt widget that hosts a top-level window of the window layer, sized to the widget.
// Libraries create their windows inside window() and draw into them without knowing Qt;
// the widget shows the composed picture, forwards mouse input and size changes as window
// messages (Win32 numbers) and shows the cursor the window under the mouse sets. It
// looks at the picture's version once per display refresh and repaints only on change.
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "zel/window.h"

namespace zel::qt {

class WindowHost : public QWidget {
    Q_OBJECT
public:
    explicit WindowHost(QWidget *parent = nullptr);
    ~WindowHost() override;

    // The hosted window (owned by the GUI thread, destroyed with the widget).
    HWND window() const { return window_; }
    // The version of the picture shown last.
    unsigned shownVersion() const { return shownVersion_; }

    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void forward(QMouseEvent *event, UINT message);
    void checkVersion();

    HWND window_ = nullptr;
    QImage picture_;
    unsigned shownVersion_ = 0;
    HWND underMouse_ = nullptr;
    QTimer refresh_;
};

// The mouse message of a Qt mouse event for a button (0 when it has none), and the MK_*
// key flags of the buttons and modifiers held.
UINT mouseMessage(QEvent::Type type, Qt::MouseButton button);
WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace zel::qt
