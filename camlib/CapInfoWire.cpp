/*
 * Packs a capture-information record into 36 little-endian bytes and back, each field at a fixed
 * offset, so the in-memory layout and pointer size never matter.
 */
#include "camlib/CapInfoWire.h"

#include <cstring>

namespace zel::cam {

namespace {
// Lowest byte first: 0x12345678 is stored as 78 56 34 12.
void put32(uint8_t *at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}
int32_t get32(const uint8_t *at) {
    // Reassembles the four bytes lowest first and returns that bit pattern as a signed value.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}
}  // namespace

CapInfoWire toWire(const CapInfo &info) {
    CapInfoWire w{};
    put32(&w[0], uint32_t(reinterpret_cast<uintptr_t>(info.frameBuffer)));
    put32(&w[4], uint32_t(info.height));
    put32(&w[8], uint32_t(info.width));
    put32(&w[12], uint32_t(info.columnOffset));
    put32(&w[16], uint32_t(info.rowOffset));
    put32(&w[20], uint32_t(info.exposure));
    // Offsets 24 to 27 hold one byte each: the three gains and then the mode flags.
    w[24] = info.gainRed;
    w[25] = info.gainGreen;
    w[26] = info.gainBlue;
    w[27] = info.modeFlags;
    std::memcpy(&w[28], info.deviceBytes, 4);
    put32(&w[32], uint32_t(info.deviceStatus));
    return w;
}

void fromWire(const CapInfoWire &w, CapInfo &info) {
    info.height = get32(&w[4]);
    info.width = get32(&w[8]);
    info.columnOffset = get32(&w[12]);
    info.rowOffset = get32(&w[16]);
    info.exposure = get32(&w[20]);
    info.gainRed = w[24];
    info.gainGreen = w[25];
    info.gainBlue = w[26];
    info.modeFlags = w[27];
    std::memcpy(info.deviceBytes, &w[28], 4);
    info.deviceStatus = get32(&w[32]);
}

}  // namespace zel::cam
