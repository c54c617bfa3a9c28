#pragma once
// The main window's size floor: a window narrower or lower than the minimum is given the
// minimum in that direction and centred on the screen by the minimum size.
#include <QRect>
#include <QSize>
#include <optional>

namespace zel::desk {

// The new geometry, or nullopt when the size is at least the minimum.
std::optional<QRect> minimumPlacement(QSize size, QSize screen, QSize minimum);

}  // namespace zel::desk
