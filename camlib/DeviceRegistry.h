#pragma once
// The process-wide registry of open cameras: four slots in the order the cameras were
// opened, the number in use, the slot of the last lookup, the number of camera interfaces
// seen by the latest open, and the frame lock the streaming threads of all cameras hold
// while they process a frame. Initialising and uninitialising are the caller's to keep
// apart from every other call; the registry itself takes no lock.
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "XQCamAPI.h"
#include "camlib/CameraDevice.h"

namespace zel::camlib {

class DeviceRegistry {
public:
    static constexpr int kSlots = 4;
    static DeviceRegistry &instance();

    int initialize(int *deviceIndex, const CapInfo *capInfo, HANDLE *outHandle);
    int uninitialize(HANDLE handle);
    // The object registered under handle, null when none; records the slot found.
    CameraDevice *find(HANDLE handle);

    int count() const { return count_; }
    int lastFoundIndex() const { return lastFound_; }
    int totalDeviceNumber() const { return totalDevices_; }
    void setTotalDeviceNumber(int n) { totalDevices_ = n; }
    // Exists while at least one camera is registered.
    std::mutex &frameLock() { return *frameLock_; }

private:
    DeviceRegistry();
    static std::unique_ptr<CameraDevice> create(int deviceType, int monochrome);

    // Declared before the slots: a camera still streaming at process exit ends its thread
    // while the frame lock exists.
    std::optional<std::mutex> frameLock_;
    std::array<std::unique_ptr<CameraDevice>, kSlots> slots_;
    int count_ = 0;
    int lastFound_ = -1;
    int totalDevices_ = 0;
};

}  // namespace zel::camlib
