#include "platform/sim/SimUvcCamera.h"

namespace zel::sim {

SimUvcCamera::SimUvcCamera(dev::DeviceEntry entry)
    : SimDevice(std::move(entry)), fault_(entry_.fault), faultValue_(entry_.faultValue) {}

void SimUvcCamera::setFault(dev::DeviceEntry::FaultKind kind, int value) {
    faultValue_ = value;
    fault_ = kind;
}

}  // namespace zel::sim
