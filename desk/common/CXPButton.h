#pragma once
// The flat push button: a one-pixel outline, a fill and a centred single-line caption in
// the colours of its state (XPColours.h), with a focus rectangle inset by 2 pixels. The
// hover flag follows the mouse entering and leaving.
#include <QPushButton>

#include "desk/common/XPColours.h"

namespace zel::desk {

class CXPButton : public QPushButton {
    Q_OBJECT
public:
    CXPButton(const QString &caption, int id, QWidget *parent = nullptr);

    bool hovered() const { return hover_; }
    ButtonState state() const;
    // The colours the next paint uses.
    ButtonColours colours() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hover_ = false;
};

}  // namespace zel::desk
