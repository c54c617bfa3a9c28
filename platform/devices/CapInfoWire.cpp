#include "platform/devices/CapInfoWire.h"

namespace zel::dev {

namespace {
void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

void CapInfoWire::encode(uint8_t out[size]) const {
    put32(out + 0, frameBuffer);
    put32(out + 4, height);
    put32(out + 8, width);
    put32(out + 12, columnOffset);
    put32(out + 16, rowOffset);
    put32(out + 20, exposure);
    out[24] = gainRed;
    out[25] = gainGreen;
    out[26] = gainBlue;
    out[27] = modeFlags;
    for (int i = 0; i < 4; ++i) out[28 + i] = deviceBytes[i];
    put32(out + 32, deviceStatus);
}

CapInfoWire CapInfoWire::decode(const uint8_t in[size]) {
    CapInfoWire c;
    c.frameBuffer = get32(in + 0);
    c.height = get32(in + 4);
    c.width = get32(in + 8);
    c.columnOffset = get32(in + 12);
    c.rowOffset = get32(in + 16);
    c.exposure = get32(in + 20);
    c.gainRed = in[24];
    c.gainGreen = in[25];
    c.gainBlue = in[26];
    c.modeFlags = in[27];
    for (int i = 0; i < 4; ++i) c.deviceBytes[i] = in[28 + i];
    c.deviceStatus = get32(in + 32);
    return c;
}

}  // namespace zel::dev
