/*
 * Splits packed three-byte pixels into separate blue, green and red planes, and merges them back;
 * pixels counts pixels, so the packed buffer spans 3 * pixels bytes.
 */
#include "camlib/convert/BgrPlanes.h"

namespace zel::camlib {

void splitPlanes(const uint8_t *picture, uint8_t *blue, uint8_t *green, uint8_t *red, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        blue[i] = picture[3 * i];
        green[i] = picture[3 * i + 1];
        red[i] = picture[3 * i + 2];
    }
}

void mergePlanes(const uint8_t *blue, const uint8_t *green, const uint8_t *red, uint8_t *picture, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        picture[3 * i] = blue[i];
        picture[3 * i + 1] = green[i];
        picture[3 * i + 2] = red[i];
    }
}

}  // namespace zel::camlib
