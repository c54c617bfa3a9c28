#pragma once
// The settings window of a raw-camera session, dialog 212 "采集设置": seven sliders with the
// edits that show their values, the image type and colour mode lists, "确定(&O)" and
// "取消(&C)". Every change goes at once to the capture dialog as a window message
// (CameraSettings.h), which applies it to the camera; the two buttons only close the window
// (what was sent stays in effect). Modeless: the capture dialog keeps one at a time and
// shows its values in it.
#include <QDialog>

#include "control/CameraSettings.h"

class QComboBox;
class QLineEdit;
class QSlider;

namespace zel::control {

class CSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // target: the capture dialog the messages go to; also the window the settings stay on
    // top of and close with. values: what the sliders and lists show first.
    CSettingsDialog(QWidget *target, const CameraSettings &values);

    // Shows the values without sending anything.
    void showValues(const CameraSettings &values);

    QSlider *slider(int id) const;
    QLineEdit *valueEdit(int id) const;
    QComboBox *dropList(int id) const;

private:
    void onSliderMoved(int id, int position);
    void onListChanged(int id, int selection);

    QWidget *target_;
};

}  // namespace zel::control
