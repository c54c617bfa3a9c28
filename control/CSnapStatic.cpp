/*
 * Turns left-button drags over the live picture into a snap rectangle in picture pixels. Each
 * mouse event maps its client point through the camera's layout into current_, keeping the point
 * before it in previous_. A press starts a drag only while the camera's view runs. Moves stretch
 * the rectangle from start_, and a release sets its final corners. A drag with zero width or
 * height hides the rectangle again.
 */
#include "control/CSnapStatic.h"

#include <QMouseEvent>
#include <QPainter>

#include "control/CXQ_Camera.h"

namespace zel::control {

CSnapStatic::CSnapStatic(QWidget *parent) : qt::WindowHost(parent) {}

void CSnapStatic::track(QMouseEvent *event) {
    // Shifts the last point into previous_ before mapping the new one, so the two always come from
    // consecutive events.
    previous_ = current_;
    const QPoint at = event->position().toPoint();
    current_ = camera_->clientToPicturePoint(at.x(), at.y());
}

void CSnapStatic::mousePressEvent(QMouseEvent *event) {
    // Without a camera, or for any button other than the left one, the event takes only the
    // default handling.
    if (!camera_ || event->button() != Qt::LeftButton) return qt::WindowHost::mousePressEvent(event);
    track(event);
    if (camera_->viewRunning()) {
        // The rectangle starts as a single point at the press and grows with each move.
        camera_->setSnapRectangle(current_.x, current_.y, current_.x, current_.y);
        start_ = current_;
        dragging_ = true;
        camera_->showSnapRectangle(true);
    }
    // The base handler only gets presses that started a drag.
    if (dragging_) qt::WindowHost::mousePressEvent(event);
}

void CSnapStatic::mouseMoveEvent(QMouseEvent *event) {
    if (camera_) {
        // Moves without a drag still update the tracked points.
        track(event);
        if (dragging_) camera_->setSnapRectangle(start_.x, start_.y, current_.x, current_.y);
    }
    qt::WindowHost::mouseMoveEvent(event);
}

void CSnapStatic::mouseReleaseEvent(QMouseEvent *event) {
    if (camera_ && event->button() == Qt::LeftButton) {
        track(event);
        if (dragging_) {
            camera_->setSnapRectangle(start_.x, start_.y, current_.x, current_.y);
            dragging_ = false;
            // A click without moving gives an empty rectangle: nothing to capture from.
            if (start_.x == current_.x || start_.y == current_.y) camera_->showSnapRectangle(false);
        }
    }
    qt::WindowHost::mouseReleaseEvent(event);
}

void CSnapStatic::paintEvent(QPaintEvent *event) {
    qt::WindowHost::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Shrinks the rectangle by one pixel so the right and bottom edges of the frame fall inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zel::control
