#pragma once
// Device object of the type-6 sensor, whose mosaic cells read green, red / blue, green.
#include "camlib/CameraDevice.h"

namespace zel::camlib {

class GrbgCameraDevice : public CameraDevice {
public:
    explicit GrbgCameraDevice(int monochrome) : CameraDevice(6, monochrome) {}

protected:
    MosaicPhase mosaicPhase() const override { return MosaicPhase::Grbg; }
};

}  // namespace zel::camlib
