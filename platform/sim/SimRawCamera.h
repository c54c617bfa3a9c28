#pragma once
// The simulated raw-sensor camera: the driver behind a camera-class device path. It answers
// the eight control requests and, while streamed, delivers one Bayer mosaic of the configured
// window per read at the sensor's frame rate; reads in between deliver nothing.
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/devices/CapInfoWire.h"
#include "platform/sim/NoiseTable.h"
#include "platform/sim/Scene.h"
#include "platform/sim/SensorCatalog.h"
#include "platform/sim/SensorPlane.h"
#include "platform/sim/SimDevice.h"
#include "zel/export.h"

namespace zel::sim {

class ZEL_PLATFORM_API SimRawCamera : public SimDevice, public std::enable_shared_from_this<SimRawCamera> {
public:
    // Read-out speed of the sensor: a whole 2048 x 1536 frame takes about 65 ms (15 frames a
    // second); smaller windows are faster, up to 30 frames a second.
    static constexpr double pixelsPerSecond = 48e6;
    static constexpr double maxFramesPerSecond = 30.0;
    static constexpr uint32_t defaultExposure = 642;  // exposure step 5
    static constexpr uint8_t defaultGain = 32;        // gain 32 = 1.0

    SimRawCamera(dev::DeviceEntry entry, SceneSetup setup);

    std::unique_ptr<dev::DeviceFile> open() override;
    void setButton(bool down) override;
    void setFault(dev::DeviceEntry::FaultKind kind, int value) override;

    const SensorType &sensor() const { return sensor_; }
    dev::CapInfoWire record() const;  // the capture parameters as a get request answers them
    // Time between two frames of the current window and fault.
    std::chrono::microseconds frameInterval() const;

private:
    class File;
    bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize, uint32_t *returned);
    bool read(void *buffer, uint32_t size, uint32_t *got);
    void close();
    std::chrono::microseconds frameIntervalLocked() const;
    bool buttonDownLocked() const;
    const SensorPlane &planeLocked();

    const SensorType sensor_;
    const SceneSetup setup_;
    const std::vector<std::pair<int, int>> stuckSites_;
    const NoiseTable noise_;

    mutable std::mutex mutex_;
    dev::CapInfoWire record_;
    bool open_ = false;
    bool streaming_ = false;
    uint32_t delivered_ = 0;  // frames delivered since the device was opened; the last one's number
    std::chrono::steady_clock::time_point due_;
    bool buttonHeld_ = false;
    dev::DeviceEntry::FaultKind fault_;
    int faultValue_;
    uint32_t stallBase_ = 0;  // frame count from which stall-after counts
    uint8_t outputPort_ = 0;
    std::array<uint8_t, 16> serial_{};
    std::unique_ptr<SensorPlane> plane_;
    uint64_t planeKey_ = 0;         // the book moment the plane shows
    std::vector<uint8_t> scratch_;  // for reads into buffers smaller than a frame
};

}  // namespace zel::sim
