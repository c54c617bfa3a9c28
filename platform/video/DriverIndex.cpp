/*
 * Maps a driver index to a capture driver. Indices below the number of simulated UVC cameras open
 * that camera's simulated driver. Higher indices count into the number-sorted list of /dev/videoN
 * nodes that answer as video capture devices. Both openDriver and describeDriver rebuild the
 * camera list and rescan /dev on every call, so an index names whatever device holds that place at
 * the time of the call.
 */
#include "platform/video/DriverIndex.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/sim/SimulatedDevices.h"
#include "platform/video/SimUvcDriver.h"
#include "platform/video/V4l2Driver.h"

namespace zel::video {

namespace {

// The /dev/videoN nodes that capture video, by N.
std::vector<std::string> captureNodes() {
    // Pairs of number and path sort by N as a number, so video10 comes after video2 instead of
    // before it as plain string order would put it.
    std::vector<std::pair<int, std::string>> nodes;
    // With the error_code form, a missing or unreadable /dev gives an empty list instead of
    // throwing.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // Skips names that do not start with "video", and the bare "video" that has no number.
        if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
        // Only all-digit suffixes pass, so names such as "video0a" are skipped and stoi below sees
        // digits only.
        if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        std::string card, version;
        // describe opens the node and checks that it captures video, so nodes that do not capture
        // get no index.
        if (V4l2Driver::describe(entry.path().string(), card, version))
            nodes.emplace_back(std::stoi(name.substr(5)), entry.path().string());
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<std::string> paths;
    for (auto &node : nodes) paths.push_back(std::move(node.second));
    return paths;
}

}  // namespace

std::unique_ptr<VideoDriver> openDriver(int index) {
    if (index < 0 || index >= maxDrivers) return nullptr;
    auto cameras = sim::uvcCameras();
    if (size_t(index) < cameras.size()) return std::make_unique<SimUvcDriver>(cameras[size_t(index)]);
    const auto nodes = captureNodes();
    // Indices past the cameras count into the nodes: with 2 cameras, index 3 becomes node 1, the
    // second capture node.
    const size_t node = size_t(index) - cameras.size();
    if (node < nodes.size()) return V4l2Driver::open(nodes[node]);
    return nullptr;
}

bool describeDriver(int index, std::string &name, std::string &version) {
    if (index < 0 || index >= maxDrivers) return false;
    auto cameras = sim::uvcCameras();
    if (size_t(index) < cameras.size()) {
        // A simulated camera is described through a temporary driver built on it.
        SimUvcDriver driver(cameras[size_t(index)]);
        name = driver.name();
        version = driver.version();
        return true;
    }
    const auto nodes = captureNodes();
    const size_t node = size_t(index) - cameras.size();
    return node < nodes.size() && V4l2Driver::describe(nodes[node], name, version);
}

}  // namespace zel::video
