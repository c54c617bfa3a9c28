#pragma once
// The contrast curve: values are stretched around 128 by c/16 (c = 16 leaves them alone).
#include <algorithm>
#include <cstdint>

namespace zel::camlib {

// The curve before clamping, as the packed passes compute it in 16-bit lanes.
constexpr int contrastLinear(int c, int v) { return ((c * v) >> 4) + (16 - c) * 8; }

constexpr uint8_t contrastCurve(int c, int v) { return static_cast<uint8_t>(std::clamp(contrastLinear(c, v), 0, 255)); }

// The interpolating converters read a factor of 29 as 30; the packed pre-passes do not.
constexpr int converterContrast(int c) { return c == 29 ? 30 : c; }

// Saturation to the signed 16-bit range, as packed arithmetic does.
constexpr int saturate16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace zel::camlib
