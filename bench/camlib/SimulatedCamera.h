#pragma once
// A simulated raw-sensor camera (type 5, page scene, 2048 x 1536) opened through the
// exports for the benchmarks, in a temporary working folder of its own so that no
// calibration file of the current directory is loaded. The sensor's read-out time can be
// set: 0 has a frame ready at every read, so a still grab costs only the library's work.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimRawCamera.h"
#include "platform/sim/SimulatedDevices.h"

namespace zel::bench {

class SimulatedCamera {
public:
    static constexpr int kWidth = 2048, kHeight = 1536;

    SimulatedCamera() {
        setenv("ZEL_UDEV", "0", 1);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        entry_.section = "bench";
        entry_.instance = "USB\\VID_FEA7&PID_0030\\bench";
        device_ = std::dynamic_pointer_cast<sim::SimRawCamera>(sim::attachDevice(entry_));
        info_.frameBuffer = frame_.data();
        info_.width = kWidth;
        info_.height = kHeight;
        info_.exposure = 5;
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        int index = 1;
        if (device_ && XQ_Initialize("bench", &index, &info_, &handle_) == XQ_OK) return;
        XQ_Uninitialize(handle_);
        handle_ = nullptr;
    }
    ~SimulatedCamera() {
        if (handle_) XQ_Uninitialize(handle_);
        sim::detachDevice(sim::devicePathOf(entry_));
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(folder_);
    }
    SimulatedCamera(const SimulatedCamera &) = delete;
    SimulatedCamera &operator=(const SimulatedCamera &) = delete;

    bool ready() const { return handle_ != nullptr; }
    HANDLE handle() const { return handle_; }
    CapInfo *info() { return &info_; }
    const std::filesystem::path &folder() const { return folder_; }
    // Time between two frames of the sensor; a read-out of 0 delivers a frame at every read.
    std::chrono::microseconds frameInterval() const { return device_->frameInterval(); }
    void setReadOut(std::chrono::milliseconds interval) {
        sim::setDeviceFault(sim::devicePathOf(entry_), dev::DeviceEntry::FaultKind::Slow, int(interval.count()));
    }
    // A converted still picture of the page, bottom row first, 24-bit blue-green-red.
    std::vector<uint8_t> stillPicture() {
        std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 3);
        if (XQ_GetRgbFrame(handle_, &info_, picture.data(), 0) != XQ_OK) picture.clear();
        return picture;
    }

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("zel-camlib-bench-" + std::to_string(getpid()));
    dev::DeviceEntry entry_ = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "bench");
    std::shared_ptr<sim::SimRawCamera> device_;
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(size_t(kWidth) * kHeight);
    CapInfo info_{};
    HANDLE handle_ = nullptr;
};

}  // namespace zel::bench
