/*
 * Turns scroll-bar codes and mouse drags into new scroll offsets. The caller keeps the offset and
 * applies the result; a nullopt tells it to ignore the message.
 */
#include "desk/ScrollRules.h"

#include <algorithm>

namespace zel::desk {

std::optional<int> scrolledOffset(ScrollCode code, int offset, int max, int thumb) {
    switch (code) {
    case ScrollCode::LineUp:
        // At the top a line step up is dropped; from offset 3 it gives max(0, -2) = 0.
        if (offset <= 0) return std::nullopt;
        return std::max(0, offset - kScrollLine);
    case ScrollCode::LineDown:
        if (offset >= max) return std::nullopt;
        return std::min(max, offset + kScrollLine);
    case ScrollCode::ThumbTrack: return thumb;
    case ScrollCode::Top: return 0;
    case ScrollCode::Bottom: return max;
    case ScrollCode::PageUp:
    case ScrollCode::PageDown:
    case ScrollCode::ThumbPosition:
    case ScrollCode::EndScroll: break;
    }
    return offset;
}

std::optional<int> draggedOffset(int offset, int delta, int content, int view) {
    if (delta == 0 || content <= view) return std::nullopt;
    // With content 800, view 600, offset 190 and delta 20, the sum 210 is held at 200.
    return std::clamp(offset + delta, 0, content - view);
}

}  // namespace zel::desk
