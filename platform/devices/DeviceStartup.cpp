/*
 * Runs the device manager's one-time start-up: the simulated devices of the table, with their
 * problems logged as warnings, then the udev source.
 */
#include "platform/devices/DeviceStartup.h"

#include <cstdlib>
#include <cstring>

#include "platform/devices/DeviceIo.h"
#include "platform/devices/UdevSource.h"
#include "platform/log/Log.h"
#include "platform/sim/SimulatedDevices.h"

namespace zel::dev {

void startDeviceSources(DeviceManager &manager) {
    {
        log::LineStream errors(log::Category::Devices, log::Level::Warning);
        sim::attachTableFromEnvironment(errors);
    }
    const char *udev = std::getenv("ZEL_UDEV");
    // An unset variable or any value other than exactly "0", the empty string included, registers
    // the udev source.
    if (!udev || std::strcmp(udev, "0") != 0) manager.addSource(std::make_shared<UdevSource>());
}

}  // namespace zel::dev
