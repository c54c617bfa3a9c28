#pragma once
// Little-endian fields of file and wire formats, at any alignment. On a little-endian host
// each is one plain load or store.
#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::image {

inline uint16_t loadLe16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    if constexpr (std::endian::native == std::endian::big) v = uint16_t(v << 8 | v >> 8);
    return v;
}

inline uint32_t loadLe32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline void storeLe16(uint8_t *p, uint16_t v) {
    if constexpr (std::endian::native == std::endian::big) v = uint16_t(v << 8 | v >> 8);
    std::memcpy(p, &v, 2);
}

inline void storeLe32(uint8_t *p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

}  // namespace zel::image
