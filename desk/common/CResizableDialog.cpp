/*
 * Moves and stretches the listed controls on each resize by the change in client size since the
 * last one, and keeps a size grip in the lower right corner. initResizable must run after the
 * controls are placed. Until then, resize and state events only reach QDialog. The size at that
 * moment becomes both the minimum and the baseline.
 */
#include "desk/common/CResizableDialog.h"

#include <QEvent>
#include <QResizeEvent>
#include <QSizeGrip>

#include "desk/common/ControlId.h"

namespace zel::desk {

CResizableDialog::CResizableDialog(QWidget *parent) : QDialog(parent) {
    // The grip of our own sits in the corner; the dialog's built-in one would double it.
    setSizeGripEnabled(false);
}

void CResizableDialog::setLayoutTable(const LayoutEntry *table, int count) {
    // A negative count gives an empty table, not a bad range.
    table_.assign(table, table + (count > 0 ? count : 0));
}

void CResizableDialog::setGripVisible(bool visible) {
    gripVisible_ = visible;
    if (grip_) grip_->setVisible(visible);
}

void CResizableDialog::initResizable() {
    minimumWidth_ = lastWidth_ = width();
    minimumHeight_ = lastHeight_ = height();
    setMinimumSize(minimumWidth_, minimumHeight_);
    if (!grip_) grip_ = new QSizeGrip(this);
    grip_->resize(grip_->sizeHint());
    grip_->setVisible(gripVisible_);
    placeGrip(width(), height());
    initialised_ = true;
}

void CResizableDialog::placeGrip(int width, int height) {
    if (grip_) grip_->move(width - grip_->width(), height - grip_->height());
}

void CResizableDialog::onSize(SizeType type, int width, int height) {
    // The last size is kept while minimised, so restoring measures the change from the size before
    // minimising.
    const bool minimised = type == SizeMinimized;
    const SizeChange d = sizeChange(lastWidth_, lastHeight_, width, height, minimised);
    for (const LayoutEntry &entry : table_) {
        QWidget *control = findWidget(this, entry.id);
        // Ids that name no control, or name the dialog itself, are skipped.
        if (!control || control == this) continue;
        const QRect g = control->geometry();
        const auto r =
            applyLayoutEntry(entry, {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, d.dx, d.dy);
        if (r) control->setGeometry(r->left, r->top, r->right - r->left, r->bottom - r->top);
    }
    if (!minimised) {
        placeGrip(width, height);
        lastWidth_ = width;
        lastHeight_ = height;
    }
}

void CResizableDialog::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    if (!initialised_) return;
    // A window system that ignores the minimum size meets it here.
    const LayoutRect allowed = limitSizing({0, 0, width(), height()}, minimumWidth_, minimumHeight_);
    // Growing back to the minimum raises another resizeEvent, which does the layout; this one
    // returns to avoid laying out twice.
    if (allowed.right > width() || allowed.bottom > height()) {
        resize(std::max(width(), allowed.right), std::max(height(), allowed.bottom));
        return;
    }
    onSize(isMaximized() ? SizeMaximized : SizeRestored, width(), height());
}

void CResizableDialog::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (!initialised_ || event->type() != QEvent::WindowStateChange) return;
    // Qt keeps the size while minimised; the window system reports an empty client area.
    if (isMinimized()) onSize(SizeMinimized, 0, 0);
    else onSize(isMaximized() ? SizeMaximized : SizeRestored, width(), height());
}

}  // namespace zel::desk
