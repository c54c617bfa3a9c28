/*
 * Compiles the shared green-site sharpening loop for the SSE2 level as sharpenMosaicSse2.
 */
#include "camlib/convert/SharpenMosaic.h"
#include "camlib/convert/SharpenMosaicRows.h"

namespace zel::camlib {

void sharpenMosaicSse2(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast) {
    sharpenMosaicRows(mosaic, scratch, width, height, contrast);
}

}  // namespace zel::camlib
