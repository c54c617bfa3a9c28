#pragma once
// Device type, monochrome flag and frame limits of a camera, decided by the texts its USB
// instance identifier contains.
#include <string_view>

namespace zel::camlib {

struct DeviceIdentity {
    int deviceType = 0;  // 0 unknown model (also the monochrome models), 1..6
    int monochrome = 0;
};

// Case-sensitive search for the known vendor/product texts, first hit decides.
DeviceIdentity identifyDevice(std::string_view instanceId);
// The identity of the camera interface at the 1-based index, from a fresh enumeration;
// type 0 and flag 0 when the list cannot be had or the index is not present.
DeviceIdentity identifyInterface(int index);

struct FrameLimits {
    int maxWidth;
    int maxHeight;
    int calibrationExposure;  // exposure value sent while the bad-pixel calibration runs
};
FrameLimits frameLimits(int deviceType);

}  // namespace zel::camlib
