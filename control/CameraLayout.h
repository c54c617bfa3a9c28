#pragma once
// The geometry of the raw camera's live picture in the preview area, as plain rules: the
// picture as it is displayed, how it is fitted and centred into the preview's client area,
// and which picture pixel a client point shows.

namespace zel::control {

struct PictureSize {
    int width, height;
    bool operator==(const PictureSize &) const = default;
};

// What XQ_SetVideoSize and XQ_SetScrollOffset are given: the drawn size of the picture and
// the (negative or zero) scroll offset that centres it.
struct PictureLayout {
    int videoWidth, videoHeight;
    int scrollX, scrollY;
    bool operator==(const PictureLayout &) const = default;
};

struct PicturePoint {
    int x, y;
    bool operator==(const PicturePoint &) const = default;
};

// The frame size in display orientation: flip modes 4 and 5 turn the picture by 90 degrees.
PictureSize displayedPictureSize(int frameWidth, int frameHeight, int flipMode);

// Fits the picture into the client area, whose width and height are first rounded down to
// multiples of 4. The side that limits keeps min(picture, client); the other follows the
// picture's single-precision aspect ratio, truncated. Leftover space is split evenly.
PictureLayout fitPicture(int clientWidth, int clientHeight, PictureSize picture);

// The picture pixel under a client point of the preview for that layout.
PicturePoint clientToPicture(int x, int y, const PictureLayout &layout, PictureSize picture);

}  // namespace zel::control
