#include "platform/devices/DeviceStartup.h"

#include <iostream>

#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"

namespace zel::dev {

void startDeviceSources(DeviceManager &) { sim::attachTableFromEnvironment(std::cerr); }

}  // namespace zel::dev
