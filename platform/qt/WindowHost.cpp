/*
 * Hosts a window-layer window in a Qt widget. The constructor installs the thread's message pump
 * and creates the window at the widget's size, kept at least 1x1. Resizes pass on through
 * zel_move_window. While the widget is shown, a timer at the screen refresh rate compares the
 * window's version with the one painted last and repaints on change. Mouse events become Win32
 * mouse messages, which are pumped at once so the cursor set by the window under the mouse can be
 * shown.
 */
#include "platform/qt/WindowHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/CursorShape.h"
#include "platform/qt/MessagePump.h"

namespace zel::qt {

// Only left and right buttons have messages; a middle-button press yields 0, which forward drops.
UINT mouseMessage(QEvent::Type type, Qt::MouseButton button) {
    const bool left = button == Qt::LeftButton, right = button == Qt::RightButton;
    switch (type) {
    case QEvent::MouseMove: return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
    case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
    case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : 0;
    default: return 0;
    }
}

WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

WindowHost::WindowHost(QWidget *parent) : QWidget(parent) {
    MessagePump::install();
    // The size is clamped to at least 1 so an empty widget still gets a window.
    window_ = zel_create_window(std::max(1, width()), std::max(1, height()));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    connect(&refresh_, &QTimer::timeout, this, &WindowHost::checkVersion);
}

WindowHost::~WindowHost() { zel_destroy_window(window_); }

void WindowHost::checkVersion() {
    if (zel_window_version(window_) != shownVersion_) update();
}

void WindowHost::paintEvent(QPaintEvent *) {
    const QSize size = this->size();
    // The image is reallocated only when the widget's size changes; otherwise the same buffer is
    // refilled.
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB32);
    // The version first: a change during composing is seen at the next look.
    shownVersion_ = zel_window_version(window_);
    zel_window_pixels(window_, reinterpret_cast<uint32_t *>(picture_.bits()), size.width(), size.height());
    QPainter(this).drawImage(0, 0, picture_);
}

void WindowHost::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Sent on this thread, so WM_SIZE reaches the window before the next paint.
    zel_move_window(window_, 0, 0, std::max(1, width()), std::max(1, height()), 1);
}

void WindowHost::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    const qreal hz = screen() ? screen()->refreshRate() : 60.0;
    // At 60 Hz the interval is lround(16.67) = 17 ms, and at 144 Hz it is 7 ms; a rate of 1 Hz or
    // less, or no screen, counts as 60 Hz.
    refresh_.start(std::max(1, int(std::lround(1000.0 / (hz > 1.0 ? hz : 60.0)))));
    update();
}

void WindowHost::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    refresh_.stop();
}

void WindowHost::forward(QMouseEvent *event, UINT message) {
    if (!message) return;
    const QPoint at = event->position().toPoint();
    const HWND target =
        zel_mouse_event(window_, message, at.x(), at.y(), mouseKeys(event->buttons(), event->modifiers()));
    // When zel_mouse_event names no target, the last known window under the mouse keeps deciding
    // the cursor.
    if (target) underMouse_ = target;
    // The message is posted: let it run now, so the cursor it may set shows at once.
    MessagePump::install().pumpNow();
    const Qt::CursorShape shape = cursorShape(zel_window_cursor(underMouse_));
    if (cursor().shape() != shape) setCursor(shape);
    event->accept();
}

void WindowHost::mousePressEvent(QMouseEvent *e) { forward(e, mouseMessage(e->type(), e->button())); }
void WindowHost::mouseReleaseEvent(QMouseEvent *e) { forward(e, mouseMessage(e->type(), e->button())); }
void WindowHost::mouseDoubleClickEvent(QMouseEvent *e) { forward(e, mouseMessage(e->type(), e->button())); }
// A move always sends WM_MOUSEMOVE, whatever button is held; held buttons travel only in the key
// flags.
void WindowHost::mouseMoveEvent(QMouseEvent *e) { forward(e, WM_MOUSEMOVE); }

}  // namespace zel::qt
