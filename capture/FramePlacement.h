#pragma once
// Where the preview window goes in the caller's window: the frame fitted into the caller's
// client area with its aspect kept, zoomed, centred and shifted by half the scaled offset.
namespace zel::capture {

struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
};

// clientWidth, clientHeight: the caller's client area; frameWidth, frameHeight: the picture
// as drawn (after turning); scale: caller's window height over the frame height.
Placement placeFrame(int clientWidth, int clientHeight, int frameWidth, int frameHeight, double zoom, double scale,
                     int offsetX, int offsetY);

}  // namespace zel::capture
