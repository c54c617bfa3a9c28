/*
 * Implements the simulated raw camera's driver. open hands out a File whose control, read and
 * destructor forward to the camera, which does all its work under its mutex. Streaming is paced by
 * a due time that advances by the frame interval. Each read that is due counts the frame, gets a
 * SensorPlane for the current window and book moment, and has FrameSynth render the mosaic with
 * the record's exposure and gains. The plane is rebuilt only when the window or the moment
 * changes. Button presses, stall-after faults and book moments are all keyed to the delivered
 * count.
 */
#include "platform/sim/SimRawCamera.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/RawCameraRequests.h"
#include "platform/sim/FrameSynth.h"
#include "platform/sim/PageBook.h"

namespace zel::sim {

namespace {

uint32_t hashOf(const std::string &text) {
    uint32_t h = 2166136261u;  // FNV-1a: the same identity gives the same sensor on every run
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// The factory serial number: the instance part of the identifier (after the last '\'),
// cut or padded with zero bytes to 16.
std::array<uint8_t, 16> defaultSerial(const std::string &instance) {
    // Zero-initialised, so a part shorter than 16 bytes leaves zeros after it; three characters
    // give three bytes and 13 zeros.
    std::array<uint8_t, 16> serial{};
    const size_t slash = instance.rfind('\\');
    // With no backslash the whole instance string is used.
    const std::string part = slash == std::string::npos ? instance : instance.substr(slash + 1);
    std::memcpy(serial.data(), part.data(), std::min(part.size(), serial.size()));
    return serial;
}

}  // namespace

class SimRawCamera::File : public dev::DeviceFile {
public:
    explicit File(std::shared_ptr<SimRawCamera> camera) : camera_(std::move(camera)) {}
    // Dropping the handle clears open_ and streaming_, so the camera can be opened again.
    ~File() override { camera_->close(); }
    bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                 uint32_t *returned) override {
        return camera_->control(code, in, inSize, out, outSize, returned);
    }
    bool read(void *buffer, uint32_t size, uint32_t *got) override { return camera_->read(buffer, size, got); }

private:
    std::shared_ptr<SimRawCamera> camera_;  // an open handle keeps a detached camera alive
};

// Initialisers read entry_, which the base has already moved in, not the moved-from parameter.
// sensor_ is declared before stuckSites_ and noise_, so it is ready when they read it. The sensor,
// stuck sites, noise seed and serial all come from the instance identifier, so they are the same
// on every run. The noise seed is the same hash XORed with a constant.
SimRawCamera::SimRawCamera(dev::DeviceEntry entry, SceneSetup setup)
    : SimDevice(std::move(entry)),
      sensor_(sensorTypeFor(entry_.instance)),
      setup_(std::move(setup)),
      stuckSites_(SensorPlane::stuckSites(sensor_, entry_.defects, hashOf(entry_.instance))),
      noise_(entry_.noise, hashOf(entry_.instance) ^ 0x5bd1e995u, sensor_.maxWidth),
      fault_(entry_.fault),
      faultValue_(entry_.faultValue),
      serial_(defaultSerial(entry_.instance)) {
    // The record starts as the whole sensor at the default exposure and unit gains.
    record_.height = uint32_t(sensor_.maxHeight);
    record_.width = uint32_t(sensor_.maxWidth);
    record_.exposure = defaultExposure;
    record_.gainRed = record_.gainGreen = record_.gainBlue = defaultGain;
}

std::unique_ptr<dev::DeviceFile> SimRawCamera::open() {
    std::lock_guard lock(mutex_);
    // A second open while a handle exists fails with nullptr.
    if (open_) return nullptr;  // no sharing
    open_ = true;
    streaming_ = false;
    // Each open restarts the frame count, so button presses and stall-after count from this open.
    delivered_ = 0;
    stallBase_ = 0;
    return std::make_unique<File>(shared_from_this());
}

void SimRawCamera::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    streaming_ = false;
}

void SimRawCamera::setButton(bool down) {
    std::lock_guard lock(mutex_);
    buttonHeld_ = down;
}

void SimRawCamera::setFault(dev::DeviceEntry::FaultKind kind, int value) {
    std::lock_guard lock(mutex_);
    fault_ = kind;
    faultValue_ = value;
    // When closed the base is 0, which matches the reset that open does.
    stallBase_ = open_ ? delivered_ : 0;  // stall-after counts frames from now on
}

dev::CapInfoWire SimRawCamera::record() const {
    std::lock_guard lock(mutex_);
    dev::CapInfoWire r = record_;
    r.deviceStatus = streaming_ ? 1 : 0;
    return r;
}

std::chrono::microseconds SimRawCamera::frameInterval() const {
    std::lock_guard lock(mutex_);
    return frameIntervalLocked();
}

std::chrono::microseconds SimRawCamera::frameIntervalLocked() const {
    // Under a Slow fault the interval is faultValue_ milliseconds, whatever the window.
    if (fault_ == dev::DeviceEntry::FaultKind::Slow) return std::chrono::milliseconds(faultValue_);
    // For example, 2048 x 1536 / 48e6 is about 65.5 ms. 640 x 480 gives 6.4 ms, which is raised to
    // the 33.3 ms of 30 frames a second.
    const double readout = double(record_.width) * double(record_.height) / pixelsPerSecond;
    return std::chrono::microseconds(static_cast<int64_t>(std::max(readout, 1.0 / maxFramesPerSecond) * 1e6));
}

bool SimRawCamera::buttonDownLocked() const {
    if (buttonHeld_) return true;
    for (int n : entry_.buttonPresses)
        if (delivered_ >= uint32_t(n) && delivered_ <= uint32_t(n) + 2) return true;  // down for 3 frames
    return false;
}

const SensorPlane &SimRawCamera::planeLocked() {
    // Bit 0 of modeFlags asks for sub-sampling; SensorGeometry::of can still turn it off for a
    // large window.
    const SensorGeometry geometry = SensorGeometry::of(sensor_, record_.width, record_.height, record_.columnOffset,
                                                       record_.rowOffset, record_.modeFlags & 1);
    // A book shows the moment of the last delivered frame on the camera's frame clock.
    SceneSetup setup = setup_;
    uint64_t key = 0;
    if (setup_.book) {
        // Only read calls this, after counting the frame, so delivered_ is at least 1 here. The
        // frame's number from 0 times the interval in microseconds, over 1000, gives milliseconds:
        // frame 3 at 66666 us is at 133 ms.
        const auto moment = setup_.book->at(int64_t(delivered_ - 1) * frameIntervalLocked().count() / 1000);
        setup.scene = moment.scene;
        key = moment.key;
    }
    // Without a book the key stays 0, so only a change of window rebuilds the plane.
    if (!plane_ || !(plane_->geometry() == geometry) || key != planeKey_) {
        plane_ = std::make_unique<SensorPlane>(sensor_, setup, geometry, stuckSites_);
        planeKey_ = key;
    }
    return *plane_;
}

bool SimRawCamera::control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                           uint32_t *returned) {
    namespace rc = dev::rawcam;
    std::lock_guard lock(mutex_);
    *returned = 0;
    switch (code) {
    case rc::startStreaming:
        // A start from stopped puts the first frame one interval away; a repeated start keeps the
        // current schedule.
        if (!streaming_) due_ = std::chrono::steady_clock::now() + frameIntervalLocked();
        streaming_ = true;
        return true;
    case rc::stopStreaming: streaming_ = false; return true;
    case rc::setCapInfo: {
        // A missing or short input fails and leaves the record as it was.
        if (!in || inSize < dev::CapInfoWire::size) return false;
        const dev::CapInfoWire r = dev::CapInfoWire::decode(static_cast<const uint8_t *>(in));
        // The window must be a whole number of 2 x 2 cells inside the largest frame; any
        // other record is refused and the previous one stays in force.
        if (r.width < 2 || r.height < 2 || r.width % 2 || r.height % 2 || r.width > uint32_t(sensor_.maxWidth) ||
            r.height > uint32_t(sensor_.maxHeight))
            return false;
        record_ = r;
        record_.frameBuffer = 0;  // an address of the caller's: meaningless to the camera
        // deviceStatus is filled from streaming_ on each answer, not kept in the record.
        record_.deviceStatus = 0;
        return true;
    }
    case rc::getCapInfo: {
        if (!out || outSize < dev::CapInfoWire::size) return false;
        dev::CapInfoWire r = record_;
        r.deviceStatus = streaming_ ? 1 : 0;
        r.encode(static_cast<uint8_t *>(out));
        *returned = dev::CapInfoWire::size;
        return true;
    }
    case rc::setOutputPort:
        if (!in || inSize < 1) return false;
        outputPort_ = *static_cast<const uint8_t *>(in);
        return true;
    case rc::getInputPort:
        if (!out || outSize < 1) return false;
        *static_cast<uint8_t *>(out) = buttonDownLocked() ? 0xFE : 0xFF;
        *returned = 1;
        return true;
    case rc::readSerial:
        if (!out || outSize < rc::serialBytes) return false;
        // Only serialBytes are copied, even into a larger buffer.
        std::memcpy(out, serial_.data(), rc::serialBytes);
        *returned = rc::serialBytes;
        return true;
    case rc::writeSerial:
        if (!in || inSize < rc::serialBytes) return false;
        // The written serial lasts for the life of the camera object; open and close leave it as
        // it is.
        std::memcpy(serial_.data(), in, rc::serialBytes);
        return true;
    // Unknown codes fail with nothing returned.
    default: return false;
    }
}

bool SimRawCamera::read(void *buffer, uint32_t size, uint32_t *got) {
    std::lock_guard lock(mutex_);
    *got = 0;
    if (!buffer) return false;
    if (size == 0) return true;  // nothing to put a frame into: the frame stays for the next read
    // Stopped or stalled: success with zero bytes, which the caller sees as no frame yet.
    if (!streaming_ || fault_ == dev::DeviceEntry::FaultKind::Stall) return true;
    // With value 5 and stallBase_ 0, frames 1 to 5 are delivered and then nothing more.
    if (fault_ == dev::DeviceEntry::FaultKind::StallAfter && delivered_ - stallBase_ >= uint32_t(faultValue_))
        return true;
    const auto now = std::chrono::steady_clock::now();
    // Not due yet: zero bytes, and the schedule is unchanged.
    if (now < due_) return true;
    const auto interval = frameIntervalLocked();
    // Advancing from the previous due time rather than from now keeps the pace steady when reads
    // come late.
    due_ += interval;
    if (due_ < now - interval) due_ = now - interval;  // the driver buffers one frame, older ones are lost
    // The count rises before the plane and the render, so the book moment and the noise both use
    // this frame's number.
    ++delivered_;

    const SensorPlane &plane = planeLocked();
    // One byte per site, so a full 2048 x 1536 frame needs 3145728 bytes.
    const uint32_t frameBytes = record_.width * record_.height;
    const FrameScale scale = FrameScale::of(record_.exposure, record_.gainRed, record_.gainGreen, record_.gainBlue);
    if (size >= frameBytes) {
        FrameSynth::render(plane, sensor_, scale, noise_, delivered_, static_cast<uint8_t *>(buffer));
        *got = frameBytes;
    } else {
        // A buffer too small for the frame receives its beginning, never more than it holds.
        scratch_.resize(frameBytes);
        // The whole frame is rendered into scratch_ so that the copy below can take just its
        // beginning.
        FrameSynth::render(plane, sensor_, scale, noise_, delivered_, scratch_.data());
        std::memcpy(buffer, scratch_.data(), size);
        *got = size;
    }
    return true;
}

}  // namespace zel::sim
