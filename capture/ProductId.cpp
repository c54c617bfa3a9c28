#include "capture/ProductId.h"

#include <cstddef>

#include "platform/devices/DeviceIo.h"

namespace zel::capture {

namespace {

constexpr char kCameraMarker[] = "#vid_0ac8&pid_3370#";
constexpr size_t kMaxPathsPerClass = 16;
constexpr size_t kMaxPathLength = 255;
constexpr size_t kMaxResultLength = 255;
// The interface detail is read into a 1024-byte record whose first 4 bytes hold its size;
// a path (with its terminating zero) that does not fit ends the enumeration of its class.
constexpr size_t kMaxDetailPathLength = 1024 - 4 - 1;

}  // namespace

std::string productIdFromPaths(const std::vector<std::string> &paths) {
    std::string result;
    for (const std::string &path : paths) {
        const size_t at = path.find(kCameraMarker);
        if (at == std::string::npos || at == 0) continue;
        // Pieces between '&'s: the third starts after the second '&' and ends at the next.
        const size_t first = path.find('&');
        const size_t second = path.find('&', first + 1);
        if (second == std::string::npos) continue;  // at most 2 pieces
        const size_t third = path.find('&', second + 1);
        std::string piece =
            path.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        result = piece + " ";
        if (result.size() > kMaxResultLength) result.resize(kMaxResultLength);
    }
    return result;
}

const char *productIdText() {
    thread_local std::string text;
    std::vector<std::string> paths;
    for (const dev::Guid *cls : {&dev::classes::diskDrive(), &dev::classes::cdromDrive(), &dev::classes::usbDevice()}) {
        auto present = dev::DeviceManager::instance().presentInterfaces(*cls);
        if (!present) continue;  // the class cannot be listed: skip it
        size_t kept = 0;
        for (const dev::InterfaceRecord &record : *present) {
            if (kept == kMaxPathsPerClass || record.devicePath.size() > kMaxDetailPathLength) break;
            paths.push_back(record.devicePath.substr(0, kMaxPathLength));
            ++kept;
        }
    }
    text = productIdFromPaths(paths);
    return text.c_str();
}

}  // namespace zel::capture
