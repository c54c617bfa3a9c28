#pragma once
// The identity of a real USB device as the system's device-setup layer would report it,
// made from what udev knows: USB\VID_046D&PID_0825\<serial or bus-port> and the like.
#include <string>
#include <string_view>

namespace zel::dev {

struct UsbIdentity {
    std::string vendorId;  // as udev gives it: four hex digits ("046d")
    std::string productId;
    std::string serial;           // empty when the device reports none
    std::string busPort;          // the kernel's name of the device: bus-port path ("1-1.2")
    std::string interfaceNumber;  // "00" for an interface of the device, empty for the device
    std::string manufacturer;
    std::string product;

    // USB\VID_046D&PID_0825\SERIAL for the device; USB\VID_046D&PID_0825&MI_00\SERIAL for one
    // of its interfaces. The serial stands in the identifier only when it is usable there
    // (printable, without blanks or separators); otherwise the bus-port does.
    std::string instanceId() const;
    // The product string, else "USB Device".
    std::string friendlyName() const;
    // Manufacturer and product, else the friendly name.
    std::string description() const;
};

// Four upper-case hex digits from udev's text ("046d" -> "046D"); empty when it is not that.
std::string usbHexId(std::string_view text);

}  // namespace zel::dev
