/*
 * Geometry for the resizable dialog as pure functions: the change of client size, one rectangle
 * moved or stretched by a share of it, and a dragged window rectangle held at its minimum.
 */
#include "desk/common/LayoutRules.h"

namespace zel::desk {

std::optional<LayoutRect> applyLayoutEntry(const LayoutEntry &entry, const LayoutRect &rect, int dx, int dy) {
    if (entry.percent < 0 || entry.percent > 100) return std::nullopt;
    // C++ integer division truncates toward zero, as the rule asks for shrinking too.
    const int x = dx * entry.percent / 100, y = dy * entry.percent / 100;
    LayoutRect r = rect;
    switch (entry.mode) {
    case 0:
        r.left += x;
        r.right += x;
        break;
    case 1:
        r.top += y;
        r.bottom += y;
        break;
    case 2:
        r.left += x;
        r.right += x;
        r.top += y;
        r.bottom += y;
        break;
    case 3: r.right += x; break;
    case 4: r.bottom += y; break;
    case 5:
        r.right += x;
        r.bottom += y;
        break;
    default: return std::nullopt;
    }
    return r;
}

SizeChange sizeChange(int lastWidth, int lastHeight, int newWidth, int newHeight, bool minimised) {
    if (minimised) return {0, 0};
    return {newWidth - lastWidth, newHeight - lastHeight};
}

LayoutRect limitSizing(const LayoutRect &proposed, int minimumWidth, int minimumHeight) {
    LayoutRect r = proposed;
    // A width at or below the minimum becomes exactly the minimum: left 10, right 100 and minimum
    // 200 give right 210.
    if (r.right - r.left <= minimumWidth) r.right = r.left + minimumWidth;
    if (r.bottom - r.top <= minimumHeight) r.bottom = r.top + minimumHeight;
    return r;
}

}  // namespace zel::desk
