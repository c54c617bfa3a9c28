#pragma once
// Capture driver indices 0..9: the attached simulated UVC cameras in enumeration order,
// then the V4L2 video capture nodes (/dev/video0, /dev/video1, ... in number order).
#include <memory>
#include <string>

#include "platform/video/VideoDriver.h"
#include "zel/export.h"

namespace zel::video {

constexpr int maxDrivers = 10;

// Null when no driver has the index or it cannot be opened.
std::unique_ptr<VideoDriver> openDriver(int index);
// Name and version of a driver index; false when there is none.
ZEL_PLATFORM_API bool describeDriver(int index, std::string &name, std::string &version);

}  // namespace zel::video
