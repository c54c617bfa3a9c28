#pragma once
// Splitting a 24-bit blue-green-red picture into three byte planes and merging them back.
#include <cstddef>
#include <cstdint>

namespace zel::camlib {

// Whole pictures of width x height pixels; planes hold width x height bytes each.
void splitPlanes(const uint8_t *picture, uint8_t *blue, uint8_t *green, uint8_t *red, size_t pixels);
void mergePlanes(const uint8_t *blue, const uint8_t *green, const uint8_t *red, uint8_t *picture, size_t pixels);

}  // namespace zel::camlib
