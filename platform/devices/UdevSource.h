#pragma once
// Real hardware through libudev, looked up at each enumeration: USB devices under the USB
// device class and video capture devices (V4L2 nodes that capture) under the video class,
// with identities in the system's form (UsbIdentity). Their paths cannot be opened through
// the device layer: real UVC cameras are reached through video capture.
#include "platform/devices/DeviceIo.h"

namespace zel::dev {

class UdevSource : public DeviceSource {
public:
    void interfaces(const Guid &interfaceClass, std::vector<InterfaceRecord> &out) override;
    std::shared_ptr<DeviceDriver> driver(const std::string &) override { return nullptr; }
};

}  // namespace zel::dev
