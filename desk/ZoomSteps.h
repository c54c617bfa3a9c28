#pragma once
// The zoom rules of the picture viewer as plain functions. The working size is multiplied
// by a single-precision factor per step and truncated (1000 x 1.3f gives 1299, because
// 1.3f is 1.2999999523...); the picture is never drawn larger than its own size, and
// zooming out stops before a side would be 200 pixels or less.
namespace zel::desk {

inline constexpr int kMinZoomSide = 200;
inline constexpr float kZoomInFactor = 1.3f;
inline constexpr float kZoomOutFactor = 0.8f;

struct ZoomState {
    int ownWidth = 0, ownHeight = 0;  // W0, H0
    int width = 0, height = 0;        // working size, multiplied by each step
    bool zoomInBlocked = false;
    bool zoomOutBlocked = false;
    bool snap = false;  // the next step shows the picture at its own size

    // A newly opened picture: own and working size, flags clear.
    static ZoomState forPicture(int width, int height) { return {width, height, width, height}; }
};

// One step with factor f. True when the picture is to be drawn again at the new drawn
// size (*drawnWidth, *drawnHeight); false when the step changes nothing on screen (the
// working size and the flags may still have changed).
bool zoomStep(ZoomState &state, float f, int *drawnWidth, int *drawnHeight);

// The three commands; each returns what zoomStep returned (false when guarded off).
bool zoomIn(ZoomState &state, int *drawnWidth, int *drawnHeight);
bool zoomOut(ZoomState &state, int *drawnWidth, int *drawnHeight);
bool actualSize(ZoomState &state, int *drawnWidth, int *drawnHeight);

}  // namespace zel::desk
