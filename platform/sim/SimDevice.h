#pragma once
// A simulated camera behind a device path: the driver the device I/O layer dispatches to,
// plus the handles tests use to press its button or make it stall.
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "zel/export.h"

namespace zel::sim {

class ZEL_PLATFORM_API SimDevice : public dev::DeviceDriver {
public:
    explicit SimDevice(dev::DeviceEntry entry) : entry_(std::move(entry)) {}
    const dev::DeviceEntry &entry() const { return entry_; }

    // Holds the camera button down (true) or releases it.
    virtual void setButton(bool down) = 0;
    // Changes the fault the device shows from now on (stall, stall after N frames, slow).
    virtual void setFault(dev::DeviceEntry::FaultKind kind, int value) = 0;

protected:
    dev::DeviceEntry entry_;
};

}  // namespace zel::sim
