#pragma once
// Why the capture library did not connect the UVC camera. Its Initialize fails alike for
// no camera and for a privacy switch that stays on; the camera chip's extension-unit
// library, which the capture library itself asks, tells the two apart by its camera count.
#include <iosfwd>

namespace zel::tools {

// One line on err (and the device table's hint when there is no camera).
void explainNoConnection(const char *command, std::ostream &err);

}  // namespace zel::tools
