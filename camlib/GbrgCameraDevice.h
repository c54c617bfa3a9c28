#pragma once
// Device object of the type-4 sensor, whose mosaic cells read green, blue / red, green.
#include "camlib/CameraDevice.h"

namespace zel::camlib {

class GbrgCameraDevice : public CameraDevice {
public:
    explicit GbrgCameraDevice(int monochrome) : CameraDevice(4, monochrome) {}

protected:
    MosaicPhase mosaicPhase() const override { return MosaicPhase::Gbrg; }
};

}  // namespace zel::camlib
