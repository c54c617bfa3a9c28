#pragma once
// What the libraries report beside their return values, taken away from the terminal: the
// libraries speak to a program's operator in their own words (message boxes of the Windows
// originals, "MV: JpegFile ..."), while zelcam says what went wrong in its own. Messages of
// the camera and capture libraries, of their message boxes and of files and video are kept
// for the command to look at; the rest (a device table's bad values, an unknown code page)
// concern the user's settings and are shown at once, prefixed "zelcam: ".
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace zel::tools {

class Diagnostics {
public:
    // Routes the libraries' messages through this class; once, at the start of the program.
    static void install();
    // The kept messages of a category, oldest first, and forgets them.
    static std::vector<std::string> take(log::Category category);
};

}  // namespace zel::tools
