#pragma once
// An open raw-sensor camera of the camera library for one zelcam command: opened at its
// largest frame (or the size asked for), a headless preview window for the calls that need
// the view running, and everything closed again at the end.
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "zel/window.h"

namespace zel::tools {

class RawCamera {
public:
    // The camera on its stand sees the page turned a quarter turn clockwise; flip mode 5
    // turns its pictures back upright, as the capture control shows this camera.
    static constexpr int uprightFlip = 5;

    ~RawCamera();
    // Opens the camera at the 1-based index, showing pictures upright (uprightFlip); false
    // with a message on err.
    bool open(int index, int width, int height, const char *command, std::ostream &err);
    // Starts the live view into a headless window of the picture's size (shown at half size).
    bool startView(std::ostream &err, const char *command);
    // Frames the view has processed since it started (counted by the frame callback).
    int framesSeen() const { return frames_; }
    // Waits until n more frames than seen now have been processed; false after limitMs.
    bool waitFrames(int n, int limitMs) const;
    // Whether the camera is a monochrome model (no colours, so no white balance).
    bool monochrome();
    // Takes the camera's exposure step and gains into info (after automatic adjustments),
    // so that grabs with the view stopped send them again.
    void refreshInfo();

    HANDLE handle = nullptr;
    CapInfo info{};
    HWND window = nullptr;

private:
    static void onFrame(BYTE *, uintptr_t, void *context);

    std::vector<uint8_t> frame_;
    std::atomic<int> frames_{0};
};

// Largest frame of a device type of the camera library.
void largestFrame(int deviceType, int &width, int &height);

}  // namespace zel::tools
