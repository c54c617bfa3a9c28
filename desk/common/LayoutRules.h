#pragma once
// The rules of the resizable dialog as plain functions: how a layout entry moves or
// stretches a control when the client area changes by (dx, dy), the change a size message
// makes, and the limit a drag of the window edge meets.
#include <optional>

namespace zel::desk {

// {control id, mode, percent}. Modes: 0 move right, 1 move down, 2 both; 3 widen,
// 4 make taller, 5 both; by dx or dy times percent / 100. Id -1 names the first control
// without an id of its own.
struct LayoutEntry {
    int id;
    int mode;
    int percent;
};

struct LayoutRect {
    int left, top, right, bottom;
    bool operator==(const LayoutRect &) const = default;
};

// The control's rectangle after the change; nullopt when the entry is skipped (percent
// outside 0..100 or an unknown mode). Integer arithmetic, truncating toward zero.
std::optional<LayoutRect> applyLayoutEntry(const LayoutEntry &entry, const LayoutRect &rect, int dx, int dy);

// The change of client size a size message means: (0, 0) while minimised.
struct SizeChange {
    int dx, dy;
};
SizeChange sizeChange(int lastWidth, int lastHeight, int newWidth, int newHeight, bool minimised);

// The rectangle a drag of the window edge may give: an edge proposed at or inside the
// minimum size is put at left + minimum width (top + minimum height).
LayoutRect limitSizing(const LayoutRect &proposed, int minimumWidth, int minimumHeight);

}  // namespace zel::desk
