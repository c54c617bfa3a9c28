#include "camlib/DeviceRegistry.h"

#include <new>

#include "camlib/DeviceIdentity.h"
#include "platform/devices/DeviceIo.h"

namespace zel::camlib {

// The device manager is made first so that it outlives the registry at process exit.
DeviceRegistry::DeviceRegistry() { dev::DeviceManager::instance(); }

DeviceRegistry &DeviceRegistry::instance() {
    static DeviceRegistry registry;
    return registry;
}

std::unique_ptr<CameraDevice> DeviceRegistry::create(int deviceType, int monochrome) {
    // The object carries its calibration tables inline (about 19 MB).
    return std::unique_ptr<CameraDevice>(new (std::nothrow) CameraDevice(deviceType, monochrome));
}

int DeviceRegistry::initialize(int *deviceIndex, const CapInfo *capInfo, HANDLE *outHandle) {
    if (outHandle) *outHandle = nullptr;
    if (count_ >= kSlots || count_ < 0) return XQ_ERR_NO_SLOT;
    if (!deviceIndex || !capInfo) return XQ_ERR_HANDLE;
    slots_[count_].reset();

    const DeviceIdentity identity = identifyInterface(*deviceIndex);
    std::unique_ptr<CameraDevice> device = create(identity.deviceType, identity.monochrome);
    if (!device) return XQ_ERR_NO_SLOT;  // no slot is taken: there is no object to find

    HANDLE handle = nullptr;
    int code = device->initialise(capInfo);
    if (code == XQ_OK) code = device->open(&handle, deviceIndex);
    if (code == XQ_OK) code = device->applyCapInfo(*capInfo);
    slots_[count_] = std::move(device);

    // A failed camera keeps its slot under the null handle until XQ_Uninitialize(null).
    if (++count_ == 1) frameLock_.emplace();
    if (outHandle) *outHandle = code == XQ_OK ? handle : nullptr;
    return code;
}

CameraDevice *DeviceRegistry::find(HANDLE handle) {
    for (int i = 0; i < count_; ++i)
        if (slots_[i] && slots_[i]->deviceHandle() == handle) {
            lastFound_ = i;
            return slots_[i].get();
        }
    lastFound_ = -1;
    return nullptr;
}

int DeviceRegistry::uninitialize(HANDLE handle) {
    if (!find(handle)) return XQ_ERR_HANDLE;
    const int index = lastFound_;
    std::unique_ptr<CameraDevice> device = std::move(slots_[index]);
    // The most recently opened camera moves into the freed slot.
    if (index != count_ - 1) slots_[index] = std::move(slots_[count_ - 1]);
    device->release();
    device.reset();
    if (--count_ < 1) frameLock_.reset();
    return XQ_OK;
}

}  // namespace zel::camlib
