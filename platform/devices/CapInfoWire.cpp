/*
 * Converts the capture-information record to and from its 36-byte wire form, field by field at
 * fixed offsets. The 32-bit fields are little-endian, and the gains, mode flags and device bytes
 * are single bytes. Every field is written and read back, so decode(encode(x)) equals x.
 */
#include "platform/devices/CapInfoWire.h"

#include "platform/image/LittleEndian.h"

namespace zel::dev {

using image::loadLe32;
using image::storeLe32;

void CapInfoWire::encode(uint8_t out[size]) const {
    storeLe32(out + 0, frameBuffer);
    storeLe32(out + 4, height);
    storeLe32(out + 8, width);
    storeLe32(out + 12, columnOffset);
    storeLe32(out + 16, rowOffset);
    storeLe32(out + 20, exposure);
    out[24] = gainRed;
    out[25] = gainGreen;
    out[26] = gainBlue;
    out[27] = modeFlags;
    // The device bytes fill offsets 28 to 31, between the flag byte at 27 and deviceStatus at 32.
    for (int i = 0; i < 4; ++i) out[28 + i] = deviceBytes[i];
    storeLe32(out + 32, deviceStatus);
}

CapInfoWire CapInfoWire::decode(const uint8_t in[size]) {
    CapInfoWire c;
    c.frameBuffer = loadLe32(in + 0);
    c.height = loadLe32(in + 4);
    c.width = loadLe32(in + 8);
    c.columnOffset = loadLe32(in + 12);
    c.rowOffset = loadLe32(in + 16);
    c.exposure = loadLe32(in + 20);
    c.gainRed = in[24];
    c.gainGreen = in[25];
    c.gainBlue = in[26];
    c.modeFlags = in[27];
    for (int i = 0; i < 4; ++i) c.deviceBytes[i] = in[28 + i];
    c.deviceStatus = loadLe32(in + 32);
    return c;
}

}  // namespace zel::dev
