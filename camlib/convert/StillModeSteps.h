#pragma once
// The colour and flip modes of still pictures. Stills are converted upright at full
// quality, then turned, mirrored and made grey as a whole picture, so every device class
// gives every mode, and the picture stays 24-bit (grey in all three bytes).
#include <cstdint>

namespace zel::camlib {

// Flip 1 mirrors left-right, 2 turns upside down, 3 turns by 180 degrees; other values (0,
// and 4 and 5, which turn the mosaic before the conversion) leave the picture as it is.
// The picture is bottom-up, 3 bytes per pixel.
void flipStill(uint8_t *picture, int width, int height, int flip);

// Luma grey of each pixel, (306 red + 601 green + 117 blue) >> 10, in all three bytes.
void greyStill(uint8_t *picture, int width, int height);

// The raw mosaic (top sensor row first) as a bottom-up 24-bit grey picture shown upright.
void mosaicStill(uint8_t *picture, const uint8_t *mosaic, int width, int height);

}  // namespace zel::camlib
