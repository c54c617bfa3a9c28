#pragma once
// The preview area of the capture dialog (control 201): hosts the window the camera
// libraries draw their live picture into, framed in black. With a raw camera given, a drag
// of the left button on the live picture sets the snap rectangle in picture pixels; a click
// without moving shows and hides it again.
#include "platform/qt/WindowHost.h"
#include "control/CameraLayout.h"

namespace zel::control {

class CXQ_Camera;

class CSnapStatic : public qt::WindowHost {
    Q_OBJECT
public:
    explicit CSnapStatic(QWidget *parent = nullptr);

    void setCamera(CXQ_Camera *camera) { camera_ = camera; }
    CXQ_Camera *camera() const { return camera_; }
    bool dragging() const { return dragging_; }
    // The drag's start point, current point and the point before it (-10, -10 until used).
    PicturePoint startPoint() const { return start_; }
    PicturePoint currentPoint() const { return current_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void track(QMouseEvent *event);

    CXQ_Camera *camera_ = nullptr;
    bool dragging_ = false;
    PicturePoint start_{-10, -10}, current_{-10, -10}, previous_{-10, -10};
};

}  // namespace zel::control
