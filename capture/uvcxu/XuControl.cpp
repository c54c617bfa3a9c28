// The extension-unit library of the UVC camera (loaded by the capture library as
// "UVCXUControl.dll"): camera count and names, the privacy switch, the snapshot button.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "capture/uvcxu/InputButton.h"
#include "capture/uvcxu/XuCameras.h"
#include "platform/sim/SimulatedDevices.h"

#define XU_API extern "C" __attribute__((visibility("default")))

namespace {

// The camera whose button is read: the one attached by index, else the first present,
// chosen at the first poll and kept until everything is detached.
struct ButtonState {
    std::mutex mutex;
    int attachedIndex = -1;
    bool chosen = false;
    zel::uvcxu::XuCamera camera;
    std::unique_ptr<zel::uvcxu::InputButton> input;
};

ButtonState &buttonState() {
    static ButtonState s;
    return s;
}

bool setAllPrivacy(bool on) {
    bool all = true;
    for (const auto &camera : zel::uvcxu::presentCameras()) all = zel::uvcxu::setPrivacy(camera, on) && all;
    return all;
}

}  // namespace

XU_API int GetVMCUVCDevCount(void) { return int(zel::uvcxu::presentCameras().size()); }

// Returns the name's length in bytes. With a buffer, writes min(length, size) bytes of it
// and a terminating zero when there is room for one within size.
XU_API int GetDevFriendlyNameByIndex(int index, char *buffer, int size) {
    const auto cameras = zel::uvcxu::presentCameras();
    if (index < 0 || size_t(index) >= cameras.size()) return 0;
    const std::string &name = cameras[size_t(index)].name;
    if (buffer && size > 0) {
        const size_t n = std::min(name.size(), size_t(size));
        std::memcpy(buffer, name.data(), n);
        if (n < size_t(size)) buffer[n] = 0;
    }
    return int(name.size());
}

// Nonzero when no camera shows the privacy mode any more.
XU_API int Disable337Privacy(void) { return setAllPrivacy(false) ? 1 : 0; }
XU_API int Enable337Privacy(void) { return setAllPrivacy(true) ? 1 : 0; }

XU_API int AttachUVCDeviceByIndex(int index) {
    if (index < 0 || index >= GetVMCUVCDevCount()) return 0;
    ButtonState &s = buttonState();
    std::lock_guard lock(s.mutex);
    s.attachedIndex = index;
    s.chosen = false;
    s.input.reset();
    return 1;
}

XU_API void DetachUVCDeviceALL(void) {
    ButtonState &s = buttonState();
    std::lock_guard lock(s.mutex);
    s.attachedIndex = -1;
    s.chosen = false;
    s.camera = {};
    s.input.reset();
}

// 1 with *status 1 while the button is down, 0 with *status 0 otherwise; 0 when there is
// no camera or status is null.
XU_API int GetSnapShotStatus(unsigned char *status) {
    if (!status) return 0;
    ButtonState &s = buttonState();
    std::lock_guard lock(s.mutex);
    // A simulated camera that was detached since is chosen again.
    if (s.chosen && s.camera.sim && zel::sim::findDevice(zel::sim::devicePathOf(s.camera.sim->entry())) != s.camera.sim)
        s.chosen = false;
    if (!s.chosen) {
        const auto cameras = zel::uvcxu::presentCameras();
        const size_t index = s.attachedIndex < 0 ? 0 : size_t(s.attachedIndex);
        if (index >= cameras.size()) return 0;
        s.camera = cameras[index];
        if (!s.camera.sim) s.input = std::make_unique<zel::uvcxu::InputButton>(s.camera.inputNode);
        s.chosen = true;
    }
    *status = (s.camera.sim ? s.camera.sim->buttonDown() : s.input && s.input->down()) ? 1 : 0;
    return 1;
}
