#pragma once
// A small raw-sensor camera driver for the library's tests: records the requests it gets,
// answers the eight requests, and while streaming hands out frames filled with one value
// per frame (1, 2, 3, ...). Reads allocate nothing.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camlib/CapInfoRecord.h"
#include "platform/devices/RawCameraRequests.h"
#include "platform/devices/DeviceIo.h"

namespace zel::camlib::test {

namespace rawcam = dev::rawcam;

class FakeRawCamera : public dev::DeviceDriver {
public:
    // What the camera reports on the get-capture-parameters request right after opening.
    std::array<uint8_t, dev::CapInfoWire::size> deviceRecord{};
    std::atomic<bool> stalled{false};

    // Room for the requests of a long stream (white balance sends a record every frame), so
    // that the log itself does not allocate while frames stream.
    FakeRawCamera() { requests_.reserve(1 << 16); }

    std::unique_ptr<dev::DeviceFile> open() override {
        if (openCount_.exchange(1) != 0) return nullptr;
        return std::make_unique<File>(this);
    }
    bool isOpen() const { return openCount_ != 0; }

    std::vector<uint32_t> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int countOf(uint32_t code) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (uint32_t c : requests_) n += c == code;
        return n;
    }
    void clearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }
    // The last capture-parameter record sent, as the driver received it.
    dev::CapInfoWire lastRecord() {
        std::lock_guard lock(mutex_);
        return dev::CapInfoWire::decode(lastRecord_.data());
    }
    std::array<uint8_t, 16> serial() {
        std::lock_guard lock(mutex_);
        return serial_;
    }
    uint8_t outputPort() const { return outputPort_; }
    void setInputPort(uint8_t v) { inputPort_ = v; }
    bool streaming() const { return streaming_; }
    int reads() const { return reads_; }
    int framesDelivered() const { return frames_; }

private:
    class File : public dev::DeviceFile {
    public:
        explicit File(FakeRawCamera *owner) : owner_(owner) {}
        ~File() override { owner_->openCount_ = 0; }
        bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                     uint32_t *returned) override {
            return owner_->control(code, in, inSize, out, outSize, returned);
        }
        bool read(void *buffer, uint32_t size, uint32_t *got) override { return owner_->read(buffer, size, got); }

    private:
        FakeRawCamera *owner_;
    };

    bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize, uint32_t *returned) {
        std::lock_guard lock(mutex_);
        requests_.push_back(code);
        switch (code) {
        case rawcam::startStreaming: streaming_ = true; return true;
        case rawcam::stopStreaming: streaming_ = false; return true;
        case rawcam::setCapInfo:
            if (inSize != dev::CapInfoWire::size) return false;
            std::memcpy(lastRecord_.data(), in, dev::CapInfoWire::size);
            return true;
        case rawcam::getCapInfo:
            if (outSize < dev::CapInfoWire::size) return false;
            std::memcpy(out, deviceRecord.data(), dev::CapInfoWire::size);
            *returned = dev::CapInfoWire::size;
            return true;
        case rawcam::setOutputPort:
            if (inSize < 1) return false;
            outputPort_ = *static_cast<const uint8_t *>(in);
            return true;
        case rawcam::getInputPort:
            if (outSize < 1) return false;
            *static_cast<uint8_t *>(out) = inputPort_;
            *returned = 1;
            return true;
        case rawcam::readSerial:
            if (outSize < 16) return false;
            std::memcpy(out, serial_.data(), 16);
            *returned = 16;
            return true;
        case rawcam::writeSerial:
            if (inSize < 16) return false;
            std::memcpy(serial_.data(), in, 16);
            return true;
        default: return false;
        }
    }

    bool read(void *buffer, uint32_t size, uint32_t *got) {
        ++reads_;
        if (!streaming_ || stalled || size == 0) return true;
        std::memset(buffer, uint8_t(++frames_), size);
        *got = size;
        return true;
    }

    std::atomic<int> openCount_{0};
    std::mutex mutex_;
    std::vector<uint32_t> requests_;
    std::array<uint8_t, dev::CapInfoWire::size> lastRecord_{};
    std::array<uint8_t, 16> serial_{};
    std::atomic<uint8_t> outputPort_{0}, inputPort_{1};
    std::atomic<bool> streaming_{false};
    std::atomic<int> reads_{0}, frames_{0};
};

// Attaches fake cameras under the camera interface class and detaches them at the end.
inline std::shared_ptr<FakeRawCamera> attachFake(const std::string &instanceId, int number,
                                                 const std::string &friendlyName = "Fake camera") {
    auto camera = std::make_shared<FakeRawCamera>();
    dev::InterfaceRecord record{"\\\\?\\fake#" + std::to_string(number), instanceId, friendlyName, "Raw camera"};
    dev::DeviceManager::instance().attach(dev::classes::rawCamera(), record, camera);
    return camera;
}

}  // namespace zel::camlib::test
