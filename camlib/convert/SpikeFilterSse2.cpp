/*
 * Compiles the shared spike loop for the SSE2 level as removeSpikesSse2.
 */
#include "camlib/convert/SpikeFilter.h"
#include "camlib/convert/SpikeFilterRows.h"

namespace zel::camlib {

void removeSpikesSse2(uint8_t *mosaic, int width, int height) { cleanRows(mosaic, width, height); }

}  // namespace zel::camlib
