/*
 * Builds the system-style identifier and the display names of a USB device from the udev strings
 * in UsbIdentity.
 */
#include "platform/devices/UsbIdentity.h"

#include <cctype>

namespace zel::dev {

namespace {
// Accepts 1 to 64 characters of printable ASCII without space. Backslash, #, / and & are refused
// because they separate parts of an instance identifier. Bytes above 0x7E fail the first or the
// second comparison, whether char is signed or not.
bool usableSerial(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (c <= ' ' || c > '~' || c == '\\' || c == '#' || c == '/' || c == '&') return false;
    return true;
}
}  // namespace

// "46d" (too short) or "04g1" (not hex) both give an empty string.
std::string usbHexId(std::string_view text) {
    if (text.size() != 4) return {};
    std::string out;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string UsbIdentity::instanceId() const {
    std::string id = "USB\\VID_" + usbHexId(vendorId) + "&PID_" + usbHexId(productId);
    if (!interfaceNumber.empty()) id += "&MI_" + interfaceNumber;
    return id + "\\" + (usableSerial(serial) ? serial : busPort);
}

std::string UsbIdentity::friendlyName() const { return product.empty() ? "USB Device" : product; }

std::string UsbIdentity::description() const {
    if (manufacturer.empty() || product.empty()) return friendlyName();
    return manufacturer + " " + product;
}

}  // namespace zel::dev
