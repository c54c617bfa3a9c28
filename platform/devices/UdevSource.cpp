/*
 * Enumerates real USB devices and video capture nodes through libudev and turns each into an
 * InterfaceRecord for the requested interface class. interfaces() creates a fresh udev context on
 * every call. forEachDevice scans one subsystem and hands each device to a callback that may use
 * it only during that call. USB devices are identified directly by identityOf. A video node
 * borrows the identity of its USB parent device with the interface number added, or gets a
 * ROOT\IMAGE name when it has no USB parent. Any other class yields nothing, and out is only
 * appended to.
 */
#include "platform/devices/UdevSource.h"

#include <cstring>
#include <libudev.h>
#include <memory>

#include "platform/devices/DevicePath.h"
#include "platform/devices/UsbIdentity.h"

namespace zel::dev {

namespace {

// One deleter serves the three libudev object kinds through overloading, so each UdevPtr releases
// its object with the matching unref call.
struct UdevDeleter {
    void operator()(udev *u) const { udev_unref(u); }
    void operator()(udev_enumerate *e) const { udev_enumerate_unref(e); }
    void operator()(udev_device *d) const { udev_device_unref(d); }
};
template <class T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Returns empty for a null device or a missing attribute, so callers can pass a parent that may
// not exist.
std::string attribute(udev_device *device, const char *name) {
    const char *value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
    return value ? value : "";
}

UsbIdentity identityOf(udev_device *usbDevice) {
    UsbIdentity id;
    id.vendorId = attribute(usbDevice, "idVendor");
    id.productId = attribute(usbDevice, "idProduct");
    id.serial = attribute(usbDevice, "serial");
    id.manufacturer = attribute(usbDevice, "manufacturer");
    id.product = attribute(usbDevice, "product");
    // The kernel's sysname of a USB device is its bus-port path, which stands in the identifier
    // when the serial cannot.
    const char *name = udev_device_get_sysname(usbDevice);
    id.busPort = name ? name : "";
    return id;
}

// Calls visit for each device of the subsystem (and device type, when given).
template <class Visit>
void forEachDevice(udev *context, const char *subsystem, const char *devtype, Visit visit) {
    // The scan fails as a whole: without an enumerator, or after a failed scan, visit is never
    // called.
    UdevPtr<udev_enumerate> scan(udev_enumerate_new(context));
    if (!scan) return;
    udev_enumerate_add_match_subsystem(scan.get(), subsystem);
    if (devtype) udev_enumerate_add_match_property(scan.get(), "DEVTYPE", devtype);
    if (udev_enumerate_scan_devices(scan.get()) < 0) return;
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get())) {
        // Each device is released when its loop step ends, so visit must not keep the pointer.
        UdevPtr<udev_device> device(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        if (device) visit(device.get());
    }
}

}  // namespace

void UdevSource::interfaces(const Guid &interfaceClass, std::vector<InterfaceRecord> &out) {
    const bool usb = interfaceClass == classes::usbDevice(), video = interfaceClass == classes::videoDevice();
    if (!usb && !video) return;
    UdevPtr<udev> context(udev_new());
    if (!context) return;
    if (usb) {
        forEachDevice(context.get(), "usb", "usb_device", [&](udev_device *device) {
            const UsbIdentity id = identityOf(device);
            // Devices whose IDs are not four hex digits are skipped, since their instance
            // identifier would lack VID or PID digits.
            if (usbHexId(id.vendorId).empty() || usbHexId(id.productId).empty()) return;
            const std::string instance = id.instanceId();
            out.push_back({devicePathFor(instance, interfaceClass), instance, id.friendlyName(), id.description()});
        });
        return;
    }
    forEachDevice(context.get(), "video4linux", nullptr, [&](udev_device *device) {
        // Only nodes that capture pictures (a camera also has metadata nodes).
        const char *caps = udev_device_get_property_value(device, "ID_V4L_CAPABILITIES");
        // A node without the property is kept; only one that lists capabilities without capture is
        // dropped.
        if (caps && !std::strstr(caps, ":capture:")) return;
        // Both parents are borrowed from device and freed with it; either may be null, which
        // attribute() and the check below allow for.
        udev_device *usbInterface = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
        udev_device *usbDevice = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        const std::string name = attribute(device, "name");
        InterfaceRecord record;
        if (usbDevice) {
            UsbIdentity id = identityOf(usbDevice);
            const std::string number = attribute(usbInterface, "bInterfaceNumber");
            // A camera whose interface number cannot be read is treated as interface 00, so its
            // identifier still has the &MI_ part of an interface.
            id.interfaceNumber = number.empty() ? "00" : number;
            record.instanceId = id.instanceId();
            record.description = id.description();
        } else {
            // A capture device on another bus: named after its node.
            const char *sysname = udev_device_get_sysname(device);
            record.instanceId = std::string("ROOT\\IMAGE\\") + (sysname ? sysname : "video");
            record.description = "Video capture device";
        }
        record.devicePath = devicePathFor(record.instanceId, interfaceClass);
        // The node's name attribute is preferred; without it the description stands in.
        record.friendlyName = name.empty() ? record.description : name;
        out.push_back(std::move(record));
    });
}

}  // namespace zel::dev
