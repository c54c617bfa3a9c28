#pragma once
// The cameras the extension-unit library serves: the attached simulated UVC cameras, then
// real V4L2 capture devices whose USB vendor:product is on the list of ZEL_UVC_IDS
// (comma-separated "vvvv:pppp", default "0ac8:3370"), or any UVC camera with ZEL_UVC_ANY=1.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/SimUvcCamera.h"

namespace zel::uvcxu {

struct XuCamera {
    std::shared_ptr<sim::SimUvcCamera> sim;  // a simulated camera, or null for a real one
    std::string name;                        // friendly name
    std::string videoNode;                   // /dev/videoN of a real camera
    std::string inputNode;                   // /dev/input/eventN of its snapshot button, may be empty
};

// The vendor:product pairs accepted, from a ZEL_UVC_IDS text; bad items are left out.
std::vector<std::pair<unsigned, unsigned>> parseIdList(const std::string &text);

// The cameras present now, simulated ones first.
std::vector<XuCamera> presentCameras();

// Switches the privacy mode of a camera on or off: the simulated switch, or a real camera's
// V4L2_CID_PRIVACY control. True when the mode is now as asked; a real camera without the
// control has no privacy mode and counts as off.
bool setPrivacy(const XuCamera &camera, bool on);

}  // namespace zel::uvcxu
