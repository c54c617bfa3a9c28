#pragma once
// What the device manager starts before its first enumeration or open: the simulated devices
// of the table named by ZEL_DEVICES, then the real-hardware sources.
namespace zel::dev {

class DeviceManager;

// ZEL_UDEV=0 leaves the real-hardware source out (machines whose own USB devices should not
// show up, such as test runs that count devices of the USB class).
void startDeviceSources(DeviceManager &manager);

}  // namespace zel::dev
