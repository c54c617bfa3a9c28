#pragma once
// What the capture library's tests through the exports share: the simulated UVC camera they
// attach and reading BMP headers.
#include <cstdint>

#include "platform/devices/DeviceTable.h"

namespace zel::capture::test {

// A simulated UVC camera without noise (every frame is the same picture) that delivers a
// frame as soon as one is asked for.
inline dev::DeviceEntry steadyCamera() {
    dev::DeviceEntry e = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Uvc, "uvc");
    e.noise = 0;
    e.fault = dev::DeviceEntry::FaultKind::Slow;
    e.faultValue = 1;
    return e;
}

// A little-endian 32-bit field of a file image.
inline uint32_t u32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace zel::capture::test
