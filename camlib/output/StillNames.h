#pragma once
// File names of the camera-button captures. The numbered mode counts with one capture
// number for the whole library (every camera), starting at 1; the page mode uses the
// camera's page index. An empty prefix gives a local time stamp instead. Names are in the
// system code page, like every path at the library's interface.
#include <string>

namespace zel::camlib {

// "<prefix>%05d.jpg" with the next capture number (advancing it), or the time stamp.
std::string nextNumberedName(const std::string &prefix, bool jpeg);
// "<prefix>第 <page> 页.jpg" (the two characters in the system code page), or the time stamp.
std::string pageName(const std::string &prefix, int page, bool jpeg);
// "%Y%m%d%H%M%S.jpg" (or .bmp) of the local time of the library's clock.
std::string timeStampName(bool jpeg);
// Sets the next capture number (tests; the library starts at 1).
void resetCaptureNumber(int next = 1);

}  // namespace zel::camlib
