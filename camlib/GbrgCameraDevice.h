#pragma once
// Device object of the type-4 sensor, whose mosaic cells read green, blue / red, green.
#include "camlib/CameraDevice.h"

namespace zel::camlib {

class GbrgCameraDevice : public CameraDevice {
public:
    explicit GbrgCameraDevice(int monochrome) : CameraDevice(4, monochrome) {}

protected:
    int redColumn() const override { return 0; }
    int redRow() const override { return 1; }
};

}  // namespace zel::camlib
