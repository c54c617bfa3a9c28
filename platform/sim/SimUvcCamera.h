#pragma once
// The simulated UVC camera as the device layer sees it: present under the USB device class
// so that product identification finds it. Its frames reach the capture library through the
// video-capture layer, not through device I/O, so its path cannot be opened here.
#include <atomic>

#include "platform/sim/SimDevice.h"

namespace zel::sim {

class SimUvcCamera : public SimDevice {
public:
    explicit SimUvcCamera(dev::DeviceEntry entry);

    std::unique_ptr<dev::DeviceFile> open() override { return nullptr; }
    void setButton(bool down) override { buttonHeld_ = down; }
    void setFault(dev::DeviceEntry::FaultKind kind, int value) override;

    bool buttonHeld() const { return buttonHeld_; }
    dev::DeviceEntry::FaultKind fault() const { return fault_; }
    int faultValue() const { return faultValue_; }

private:
    std::atomic<bool> buttonHeld_{false};
    std::atomic<dev::DeviceEntry::FaultKind> fault_;
    std::atomic<int> faultValue_;
};

}  // namespace zel::sim
