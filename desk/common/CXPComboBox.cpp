/*
 * Draws the flat look over the default painting: paintEvent lets QComboBox paint first, then adds
 * the two outlines and a flat drop button over its right end. The outline colour depends on the
 * focus, hover and dropped flags, which showPopup, hidePopup and the enter and leave events keep
 * and repaint on.
 */
#include "desk/common/CXPComboBox.h"

#include <QPainter>
#include <QStyle>

#include "desk/common/ControlId.h"

namespace zel::desk {

CXPComboBox::CXPComboBox(int id, QWidget *parent) : QComboBox(parent) {
    withId(this, id);
    setMaxVisibleItems(7);
    setAttribute(Qt::WA_Hover);
}

QColor CXPComboBox::outlineColour() const {
    return comboOutline(hasFocus(), dropped_, hover_, SystemColours::fromPalette(palette()));
}

QColor CXPComboBox::innerOutlineColour() const {
    return comboInnerOutline(!isEnabled(), SystemColours::fromPalette(palette()));
}

int CXPComboBox::dropButtonWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

void CXPComboBox::showPopup() {
    // The flag is set before the popup opens, so the outline already shows the dropped state.
    dropped_ = true;
    update();
    QComboBox::showPopup();
}

void CXPComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Cleared only after the base class has hidden the popup.
    dropped_ = false;
    update();
}

void CXPComboBox::paintEvent(QPaintEvent *event) {
    QComboBox::paintEvent(event);
    const SystemColours system = SystemColours::fromPalette(palette());
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(outlineColour());
    painter.drawRect(r);
    painter.setPen(innerOutlineColour());
    painter.drawRect(r.adjusted(1, 1, -1, -1));
    // The flat drop button: face, separating line and a small arrow.
    const int w = dropButtonWidth();
    // For a 120 x 22 box and a 17-pixel button, r ends at (118, 20) and the button spans x 100 to
    // 116 and y 2 to 19.
    const QRect button(r.right() - 1 - w, r.top() + 2, w, r.height() - 3);
    painter.fillRect(button, adjustColour(system.buttonFace, 15, 0));
    painter.setPen(outlineColour());
    painter.drawLine(button.topLeft(), button.bottomLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? system.buttonText : system.grayText);
    const QPoint c = button.center();
    // A downward triangle 7 pixels wide and 3 high, around the button's centre.
    const QPoint arrow[3] = {c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)};
    painter.drawPolygon(arrow, 3);
}

void CXPComboBox::enterEvent(QEnterEvent *event) {
    QComboBox::enterEvent(event);
    hover_ = true;
    update();
}

void CXPComboBox::leaveEvent(QEvent *event) {
    QComboBox::leaveEvent(event);
    hover_ = false;
    update();
}

}  // namespace zel::desk
