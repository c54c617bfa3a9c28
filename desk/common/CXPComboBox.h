#pragma once
// The flat drop-down list: 7 items visible when dropped down; over the default painting a
// one-pixel outline (highlighted when focused, dropped down or hovered), an inner outline,
// and a flat drop button at the right, separated from the text by a vertical line.
#include <QComboBox>

#include "desk/common/XPColours.h"

namespace zel::desk {

class CXPComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CXPComboBox(int id, QWidget *parent = nullptr);

    bool hovered() const { return hover_; }
    bool droppedDown() const { return dropped_; }
    QColor outlineColour() const;
    QColor innerOutlineColour() const;
    // The drop button's width: a scroll bar's.
    int dropButtonWidth() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hover_ = false;
    bool dropped_ = false;
};

}  // namespace zel::desk
