#pragma once
// The caller's capture-information record and the 36-byte record the driver exchanges.
#include "XQCamAPI.h"
#include "platform/devices/CapInfoWire.h"

namespace zel::camlib {

// The buffer pointer travels as its low 32 bits; the driver passes it through unused.
dev::CapInfoWire toWire(const CapInfo &info);
// Every field but frameBuffer, which stays as it is in info.
void fromWire(const dev::CapInfoWire &wire, CapInfo &info);

}  // namespace zel::camlib
