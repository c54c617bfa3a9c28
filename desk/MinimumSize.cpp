/*
 * Grows a window that is below the minimum in either direction, and centres it by the minimum size
 * rather than by its new size.
 */
#include "desk/MinimumSize.h"

#include <algorithm>

namespace zel::desk {

std::optional<QRect> minimumPlacement(QSize size, QSize screen, QSize minimum) {
    if (size.width() >= minimum.width() && size.height() >= minimum.height()) return std::nullopt;
    const QSize placed(std::max(size.width(), minimum.width()), std::max(size.height(), minimum.height()));
    // For example, 700×900 on a 1920×1080 screen with an 800×600 minimum gives 800×900 placed at
    // (560, 240).
    return QRect(QPoint((screen.width() - minimum.width()) / 2, (screen.height() - minimum.height()) / 2), placed);
}

}  // namespace zel::desk
