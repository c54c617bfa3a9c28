/*
 * Paints the flat push button from a snapshot of its state: state() gathers the pressed, hover,
 * focus, default and disabled flags, colours() maps them through the palette, and paintEvent draws
 * with the result. Enter and leave events keep the hover flag and repaint.
 */
#include "desk/common/CXPButton.h"

#include <QFontDatabase>
#include <QPainter>

#include "desk/common/ControlId.h"

namespace zel::desk {

CXPButton::CXPButton(const QString &caption, int id, QWidget *parent) : QPushButton(caption, parent) {
    withId(this, id);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setAttribute(Qt::WA_Hover);
}

ButtonState CXPButton::state() const { return {isDown(), hover_, hasFocus(), isDefault(), !isEnabled()}; }

ButtonColours CXPButton::colours() const { return buttonColours(state(), SystemColours::fromPalette(palette())); }

void CXPButton::paintEvent(QPaintEvent *) {
    // Qt paints widgets into an off-screen buffer and shows it in one step.
    const ButtonColours c = colours();
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, c.fill);
    painter.setPen(c.outline);
    // A one-pixel pen draws one pixel past the rectangle, so it is shrunk by one at right and
    // bottom; a 75 x 23 button gets its outline from (0, 0) to (74, 22).
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(c.caption);
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(c.caption, 1, Qt::DotLine));
        painter.drawRect(r.adjusted(2, 2, -3, -3));
    }
}

void CXPButton::enterEvent(QEnterEvent *event) {
    QPushButton::enterEvent(event);
    hover_ = true;
    update();
}

void CXPButton::leaveEvent(QEvent *event) {
    QPushButton::leaveEvent(event);
    hover_ = false;
    update();
}

}  // namespace zel::desk
