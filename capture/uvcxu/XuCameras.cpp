/*
 * Lists the cameras the capture code can open and switches their privacy setting. presentCameras
 * puts the simulated cameras first and, unless ZEL_UDEV is "0", appends real video4linux nodes
 * found through udev. A real node is taken when its USB ids are in the ZEL_UVC_IDS list parsed by
 * parseIdList, or, with ZEL_UVC_ANY=1, when its interface runs uvcvideo. setPrivacy acts on the
 * simulated device when one is attached, else on the node's V4L2 privacy control.
 */
#include "capture/uvcxu/XuCameras.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <linux/videodev2.h>
#include <sstream>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/sim/SimulatedDevices.h"

namespace zel::uvcxu {

namespace {

// Only the exact text "1" turns a setting on; unset or any other value is off.
bool setting(const char *name) {
    const char *v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

bool capturesVideo(const char *node) {
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability cap{};
    // device_caps describes this node alone when the driver reports it; otherwise the device-wide
    // capabilities decide.
    const bool ok =
        ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 &&
        (((cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities) & V4L2_CAP_VIDEO_CAPTURE);
    ::close(fd);
    return ok;
}

std::string attribute(udev_device *device, const char *name) {
    const char *v = device ? udev_device_get_sysattr_value(device, name) : nullptr;
    return v ? v : "";
}

// The event node of an input device below the same USB device; empty when there is none.
std::string inputNodeOf(udev *context, const std::string &usbSyspath) {
    std::string found;
    udev_enumerate *e = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(e, "input");
    udev_enumerate_scan_devices(e);
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
        udev_device *d = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        const char *node = d ? udev_device_get_devnode(d) : nullptr;
        // Parents returned by libudev belong to their child, so only d is released below.
        udev_device *usb = d ? udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device") : nullptr;
        // Only event* nodes under the same USB device count, and found.empty() keeps the first one
        // in enumeration order.
        if (node && usb && std::strncmp(udev_device_get_sysname(d), "event", 5) == 0 &&
            usbSyspath == udev_device_get_syspath(usb) && found.empty())
            found = node;
        if (d) udev_device_unref(d);
    }
    udev_enumerate_unref(e);
    return found;
}

void realCameras(std::vector<XuCamera> &out) {
    const char *ids = std::getenv("ZEL_UVC_IDS");
    // An unset or empty ZEL_UVC_IDS means the default pair. A set list that parses to nothing
    // accepts no id unless ZEL_UVC_ANY is on.
    const auto accepted = parseIdList(ids && *ids ? ids : "0ac8:3370");
    const bool anyUvc = setting("ZEL_UVC_ANY");
    udev *context = udev_new();
    // Without a udev context no real cameras are added, and out keeps what it already holds.
    if (!context) return;
    udev_enumerate *e = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(e, "video4linux");
    udev_enumerate_scan_devices(e);
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
        udev_device *d = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!d) continue;
        const char *node = udev_device_get_devnode(d);
        udev_device *usb = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
        udev_device *interface = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_interface");
        const char *driver = interface ? udev_device_get_driver(interface) : nullptr;
        bool match = false;
        if (usb) {
            const unsigned vendor = unsigned(std::strtoul(attribute(usb, "idVendor").c_str(), nullptr, 16));
            const unsigned product = unsigned(std::strtoul(attribute(usb, "idProduct").c_str(), nullptr, 16));
            for (const auto &[v, p] : accepted) match = match || (v == vendor && p == product);
            // ZEL_UVC_ANY=1 also accepts any device whose interface is bound to uvcvideo, whatever
            // its ids.
            match = match || (anyUvc && driver && std::strcmp(driver, "uvcvideo") == 0);
        }
        if (match && node && capturesVideo(node)) {
            XuCamera camera;
            camera.videoNode = node;
            camera.name = attribute(d, "name");
            if (camera.name.empty()) camera.name = "USB Video Device";
            camera.inputNode = inputNodeOf(context, udev_device_get_syspath(usb));
            out.push_back(std::move(camera));
        }
        udev_device_unref(d);
    }
    udev_enumerate_unref(e);
    udev_unref(context);
}

}  // namespace

// Splits the text at commas into hex vendor:product pairs and drops bad items silently.
// "46d:825,1:2:3,zz" yields only (0x46d, 0x825), since 1:2:3 has text after the product and zz
// fails to parse.
std::vector<std::pair<unsigned, unsigned>> parseIdList(const std::string &text) {
    std::vector<std::pair<unsigned, unsigned>> ids;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        unsigned vendor = 0, product = 0;
        char colon = 0, extra = 0;
        std::stringstream one(item);
        one >> std::hex >> vendor >> colon >> std::hex >> product;
        // Values above 0xFFFF are refused because USB ids are 16 bits.
        if (!one.fail() && colon == ':' && !(one >> extra) && vendor <= 0xFFFF && product <= 0xFFFF)
            ids.emplace_back(vendor, product);
    }
    return ids;
}

std::vector<XuCamera> presentCameras() {
    std::vector<XuCamera> cameras;
    for (auto &camera : sim::uvcCameras()) {
        XuCamera c;
        // The name is read before the simulated device is moved into c.
        c.name = camera->entry().name;
        c.sim = std::move(camera);
        cameras.push_back(std::move(c));
    }
    const char *udev = std::getenv("ZEL_UDEV");
    if (!(udev && std::strcmp(udev, "0") == 0)) realCameras(cameras);
    return cameras;
}

bool setPrivacy(const XuCamera &camera, bool on) {
    if (camera.sim) {
        if (on) camera.sim->enablePrivacy();
        else camera.sim->disablePrivacy();
        // Success is judged by reading the simulated state back, not by the calls above.
        return camera.sim->privacyOn() == on;
    }
    const int fd = ::open(camera.videoNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_queryctrl query{};
    query.id = V4L2_CID_PRIVACY;
    bool ok;
    if (::ioctl(fd, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED)) {
        // Without a usable privacy control, a request to turn privacy off succeeds and one to turn
        // it on fails.
        ok = !on;  // no privacy control: the camera never hides its picture
    } else {
        v4l2_control control{V4L2_CID_PRIVACY, on ? 1 : 0};
        ok = ::ioctl(fd, VIDIOC_S_CTRL, &control) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace zel::uvcxu
