#pragma once
// Crops of the still picture to the snap or page rectangle, written as JPEG.
#include <cstdint>

#include "camlib/CameraDevice.h"

namespace zel::camlib {

struct CropSize {
    int width, height;  // 0 or less: nothing to write
};

// Size of the crop of r (normalised, display rows from the top) on a W x H picture.
CropSize cropSize(const Rect &r, int pictureWidth, int pictureHeight);

// Writes the crop of r out of the bottom-up 24-bit picture as a JPEG (or, jpeg false, a
// BMP) of the crop's size: 0, or -1 for an empty crop or no memory.
int writeCrop(const uint8_t *picture, int pictureWidth, int pictureHeight, const Rect &r, const char *path, int quality,
              bool jpeg = true);

}  // namespace zel::camlib
