#pragma once
// The simulated devices of the process: attached from the device table named by
// ZEL_DEVICES at the first enumeration or open, or by tests through these calls.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/DeviceTable.h"
#include "platform/devices/Guid.h"
#include "platform/sim/SimDevice.h"
#include "zel/export.h"

namespace zel::sim {

// Interface class of a model: the camera class for raw, the USB device class for UVC.
const dev::Guid &interfaceClassOf(dev::DeviceEntry::Model model);
// The device path an entry is enumerated with (from its instance identifier).
ZEL_PLATFORM_API std::string devicePathOf(const dev::DeviceEntry &entry);

// Makes the device present after those attached before it (an entry with the path of a
// present device replaces it). Null, with the reason on errors, when its scene file cannot
// be decoded.
ZEL_PLATFORM_API std::shared_ptr<SimDevice> attachDevice(const dev::DeviceEntry &entry, std::ostream &errors);
ZEL_PLATFORM_API std::shared_ptr<SimDevice> attachDevice(const dev::DeviceEntry &entry);  // errors to standard error
// Every entry of a table, in order; bad ones are reported and left out.
void attachDevices(const std::vector<dev::DeviceEntry> &entries, std::ostream &errors);
// Attaches the table named by ZEL_DEVICES; nothing when it is unset or empty.
void attachTableFromEnvironment(std::ostream &errors);

// Removes the device from the enumeration; open handles keep working.
ZEL_PLATFORM_API void detachDevice(const std::string &devicePath);
// The attached device of the path (compared without case), or null.
ZEL_PLATFORM_API std::shared_ptr<SimDevice> findDevice(const std::string &devicePath);

class SimUvcCamera;
// The attached UVC cameras in enumeration order (capture driver indices start with them).
ZEL_PLATFORM_API std::vector<std::shared_ptr<SimUvcCamera>> uvcCameras();

// Test conveniences on a path; false when no simulated device has it.
ZEL_PLATFORM_API bool pressButton(const std::string &devicePath);  // held down until released
ZEL_PLATFORM_API bool releaseButton(const std::string &devicePath);
ZEL_PLATFORM_API bool stallDevice(const std::string &devicePath);  // delivers no more frames
ZEL_PLATFORM_API bool setDeviceFault(const std::string &devicePath, dev::DeviceEntry::FaultKind kind, int value);

}  // namespace zel::sim
