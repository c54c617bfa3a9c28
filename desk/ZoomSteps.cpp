/*
 * Keeps the viewer's zoom state. Each step scales the working size, sets the blocked flags at the
 * limits and decides whether to redraw. snap makes a step draw the picture at its own size and
 * then clears itself.
 */
#include "desk/ZoomSteps.h"

namespace zel::desk {

namespace {

// The product of a size and the factor's single-precision value, truncated. It is formed
// in double so that the factor's own error shows (1000 x 1.3f is 1299.99995..., giving
// 1299); a float product would round to 1300 first.
int scaled(int size, float f) { return static_cast<int>(static_cast<double>(size) * static_cast<double>(f)); }

}  // namespace

bool zoomStep(ZoomState &state, float f, int *drawnWidth, int *drawnHeight) {
    if (f <= 0.0f) return false;
    state.width = scaled(state.width, f);
    state.height = scaled(state.height, f);
    if (!state.snap) {
        // At or below the minimum, zooming out is blocked and this undersized step is not drawn.
        if (state.width <= kMinZoomSide || state.height <= kMinZoomSide) {
            state.zoomOutBlocked = true;
            state.zoomInBlocked = false;
        } else if (state.width > state.ownWidth && state.height > state.ownHeight) {
            state.zoomOutBlocked = false;
            state.zoomInBlocked = true;
            state.snap = true;
        }
    }
    // A picture opened at 1000 x 800 and zoomed in becomes 1299 x 1039. Both sides are above the
    // own size, so the step draws 1000 x 800.
    const bool within = state.width > kMinZoomSide && state.height > kMinZoomSide && state.width <= state.ownWidth &&
                        state.height <= state.ownHeight;
    if (!within && !state.snap) return false;
    if (state.snap) {
        state.width = state.ownWidth;
        state.height = state.ownHeight;
        state.snap = false;
        state.zoomOutBlocked = false;
        state.zoomInBlocked = true;
    }
    *drawnWidth = state.width;
    *drawnHeight = state.height;
    return true;
}

bool zoomIn(ZoomState &state, int *drawnWidth, int *drawnHeight) {
    if (state.zoomInBlocked) return false;
    const bool redraw = zoomStep(state, kZoomInFactor, drawnWidth, drawnHeight);
    // Any zoom in, drawn or not, lets zooming out work again.
    state.zoomOutBlocked = false;
    return redraw;
}

bool zoomOut(ZoomState &state, int *drawnWidth, int *drawnHeight) {
    if (state.zoomOutBlocked) return false;
    const bool redraw = zoomStep(state, kZoomOutFactor, drawnWidth, drawnHeight);
    state.zoomInBlocked = false;
    return redraw;
}

bool actualSize(ZoomState &state, int *drawnWidth, int *drawnHeight) {
    state.snap = true;
    return zoomStep(state, 1.0f, drawnWidth, drawnHeight);
}

}  // namespace zel::desk
