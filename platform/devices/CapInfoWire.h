#pragma once
// The 36-byte capture-information record as it travels between the camera library and the
// raw-sensor camera's driver: little-endian, no padding, whatever the host's word size.
#include <array>
#include <cstdint>

#include "zel/export.h"

namespace zel::dev {

struct ZEL_PLATFORM_API CapInfoWire {
    static constexpr uint32_t size = 36;

    uint32_t frameBuffer = 0;  // the caller's buffer address truncated to 32 bits; the driver ignores it
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t columnOffset = 0;
    uint32_t rowOffset = 0;
    uint32_t exposure = 0;
    uint8_t gainRed = 0;
    uint8_t gainGreen = 0;
    uint8_t gainBlue = 0;
    uint8_t modeFlags = 0;  // bit 0: 2:1 sub-sampled frame
    std::array<uint8_t, 4> deviceBytes{};
    uint32_t deviceStatus = 0;

    void encode(uint8_t out[size]) const;
    static CapInfoWire decode(const uint8_t in[size]);
    friend bool operator==(const CapInfoWire &, const CapInfoWire &) = default;
};

}  // namespace zel::dev
