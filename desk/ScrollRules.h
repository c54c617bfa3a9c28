#pragma once
// How the picture viewer's scroll offsets follow the scroll bars and the dragging mouse.
// max is the content size minus the view size in that direction.
#include <optional>

namespace zel::desk {

inline constexpr int kScrollLine = 5;  // pixels per line step

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

// The new offset for a scroll code; nullopt when the message is ignored (a line step at or
// beyond its end). Page steps, thumb position and end scroll keep the offset.
std::optional<int> scrolledOffset(ScrollCode code, int offset, int max, int thumb);

// The offset after the mouse moved the picture by delta (last point - new point): the
// offset plus delta, held within 0 .. content - view. nullopt when nothing moves: no delta
// or the content fits the view.
std::optional<int> draggedOffset(int offset, int delta, int content, int view);

// The range of a scroll bar for a content size: 0 .. content - view, shown when the content
// is larger than the view.
struct ScrollRange {
    int max;
    bool visible;
};
inline ScrollRange scrollRange(int content, int view) { return {content - view, content > view}; }

}  // namespace zel::desk
