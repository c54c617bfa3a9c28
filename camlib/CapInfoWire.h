#pragma once
// The 36-byte little-endian form of a capture-information record as the driver exchanges
// it. The in-memory record carries a pointer-sized buffer pointer, so it is written and
// read field by field.
#include <array>
#include <cstdint>

#include "XQCamAPI.h"

namespace zel::cam {

inline constexpr uint32_t kCapInfoWireSize = 36;
using CapInfoWire = std::array<uint8_t, kCapInfoWireSize>;

// The buffer pointer travels as its low 32 bits; the driver passes it through unused.
CapInfoWire toWire(const CapInfo &info);
// Every field but frameBuffer, which stays as it is in info.
void fromWire(const CapInfoWire &wire, CapInfo &info);

}  // namespace zel::cam
