/*
 * Builds a device path: the "\\?\" prefix, the instance identifier in lower case with each
 * backslash turned into '#', another '#', then the class's braced text in lower case.
 */
#include "platform/devices/DevicePath.h"

#include <cctype>

namespace zel::dev {

std::string devicePathFor(std::string_view instanceId, const Guid &interfaceClass) {
    std::string path = "\\\\?\\";
    for (char c : instanceId) path += c == '\\' ? '#' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    path += '#';
    for (char c : interfaceClass.toString()) path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

}  // namespace zel::dev
