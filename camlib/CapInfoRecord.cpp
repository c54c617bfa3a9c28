/*
 * Copies a capture-information record into the driver's wire structure and back, field by field.
 * Signed fields go out through unsigned casts and return through signed ones, so a negative value
 * keeps its bit pattern.
 */
#include "camlib/CapInfoRecord.h"

#include <cstring>

namespace zel::camlib {

dev::CapInfoWire toWire(const CapInfo &info) {
    dev::CapInfoWire w;
    // Only the low 32 bits survive; fromWire never writes frameBuffer, so the caller's pointer
    // stays intact on the way back.
    w.frameBuffer = uint32_t(reinterpret_cast<uintptr_t>(info.frameBuffer));
    w.height = uint32_t(info.height);
    w.width = uint32_t(info.width);
    w.columnOffset = uint32_t(info.columnOffset);
    w.rowOffset = uint32_t(info.rowOffset);
    w.exposure = uint32_t(info.exposure);
    w.gainRed = info.gainRed;
    w.gainGreen = info.gainGreen;
    w.gainBlue = info.gainBlue;
    w.modeFlags = info.modeFlags;
    std::memcpy(w.deviceBytes.data(), info.deviceBytes, 4);
    w.deviceStatus = uint32_t(info.deviceStatus);
    return w;
}

void fromWire(const dev::CapInfoWire &w, CapInfo &info) {
    info.height = int32_t(w.height);
    info.width = int32_t(w.width);
    info.columnOffset = int32_t(w.columnOffset);
    info.rowOffset = int32_t(w.rowOffset);
    info.exposure = int32_t(w.exposure);
    info.gainRed = w.gainRed;
    info.gainGreen = w.gainGreen;
    info.gainBlue = w.gainBlue;
    info.modeFlags = w.modeFlags;
    std::memcpy(info.deviceBytes, w.deviceBytes.data(), 4);
    info.deviceStatus = int32_t(w.deviceStatus);
}

}  // namespace zel::camlib
