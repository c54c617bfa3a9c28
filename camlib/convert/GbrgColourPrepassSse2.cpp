/*
 * Builds the shared pre-pass loop for the SSE2 level of the dispatch table.
 */
#include "camlib/convert/GbrgColourPrepass.h"
#include "camlib/convert/GbrgColourPrepassRows.h"

namespace zel::camlib {

void gbrgColourPrepassSse2(uint8_t *mosaic, int width, int height, int contrast) {
    prepassRows(mosaic, width, height, contrast);
}

}  // namespace zel::camlib
