#pragma once
// The control's about box (dialog 1): "About Zel_Camera Control", the control's icon, the
// text "Zel_Camera Control, Version 1.0" and an "OK" button (id 1).
#include <QDialog>

namespace zel::control {

class CAboutBox : public QDialog {
public:
    explicit CAboutBox(QWidget *parent = nullptr);

    static constexpr int dialogId = 1;
    static constexpr int okId = 1;
};

}  // namespace zel::control
