#pragma once
// An open raw-sensor camera of the camera library for one zelcam command: opened at its
// largest frame (or the size asked for), a headless preview window for the calls that need
// the view running, and everything closed again at the end.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "zel/window.h"

namespace zel::tools {

class RawCamera {
public:
    ~RawCamera();
    // Opens the camera at the 1-based index; false with a message on err.
    bool open(int index, int width, int height, const char *command, std::ostream &err);
    // Starts the live view into a headless window of the picture's size (shown at half size).
    bool startView(std::ostream &err, const char *command);

    HANDLE handle = nullptr;
    CapInfo info{};
    HWND window = nullptr;

private:
    std::vector<uint8_t> frame_;
};

// Parses "WxH" and "x1,y1,x2,y2"; false when the text is not of that form.
bool parseSize(const std::string &text, int &width, int &height);
bool parseRect(const std::string &text, int r[4]);
// Largest frame of a device type of the camera library.
void largestFrame(int deviceType, int &width, int &height);

}  // namespace zel::tools
