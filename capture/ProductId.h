#pragma once
// Identification of the attached UVC camera from its device path: the part of the device
// instance text that follows the product number, as the system's USB enumeration makes it.
#include <string>
#include <vector>

namespace zel::capture {

// The identification text found in the given device paths, in enumeration order: for every
// path containing "#vid_0ac8&pid_3370#" (case-sensitive) after its first character and
// splitting at '&' into more than two pieces, the third piece followed by one space; the
// last such path wins. Empty when none matches. At most 255 characters.
std::string productIdFromPaths(const std::vector<std::string> &paths);

// Enumerates the present disk-drive, CD-ROM and USB device interfaces (at most 16 paths
// per class, 255 characters per path) and returns the identification text of the camera
// among them. The text stays valid until the next call on the same thread.
const char *productIdText();

}  // namespace zel::capture
