#pragma once
// The camera library's automatic white balance and automatic exposure, run from outside
// through their exports and completion callbacks, each with a bounded wait.
#include <iosfwd>

#include "tools/zelcam/RawCamera.h"

namespace zel::tools {

// White balance first (it moves the colour gains, and the exposure only roughly), then
// exposure into the band of level, as the capture dialog's self-adaptation does. The view
// must run in a colour mode. Progress on out; false with a message on err when a step does
// not finish within waitSeconds. A search that ends at either end of the exposure table is
// reported on err as a note and is not a failure.
bool autoWhiteBalance(RawCamera &camera, int waitSeconds, const char *command, std::ostream &out, std::ostream &err);
bool autoExposure(RawCamera &camera, int level, int waitSeconds, const char *command, std::ostream &out,
                  std::ostream &err);

}  // namespace zel::tools
