#pragma once
// The table of attached simulated devices: an INI file named by ZEL_DEVICES, one section per
// device in enumeration order. See docs/devices.md for the keys.
#include <string>
#include <vector>

namespace zel::dev {

struct DeviceEntry {
    enum class Model { Raw, Uvc };
    enum class FaultKind { None, Stall, StallAfter, Slow };
    enum class Privacy { Off, On, Locked };

    std::string section;       // the section name in the table
    Model model = Model::Raw;
    std::string instance;      // device instance identifier
    std::string name;          // friendly name
    std::string scene = "page";  // page, white, dark, bright, warm, or a JPEG/BMP path
    FaultKind fault = FaultKind::None;
    int faultValue = 0;        // N of stall-after:N, MS of slow:MS
    std::vector<int> buttonPresses;  // stream frame numbers at which the button goes down (3 frames)
    Privacy privacy = Privacy::Off;
    bool evenLight = false;
    double noise = 2.0;        // standard deviation in raw levels
    int defects = 12;          // stuck pixels
};

}  // namespace zel::dev
