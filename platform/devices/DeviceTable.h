#pragma once
// The table of attached simulated devices: an INI file named by ZEL_DEVICES, one section per
// device in enumeration order. See docs/devices.md for the keys.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "zel/export.h"

namespace zel::dev {

struct ZEL_PLATFORM_API DeviceEntry {
    enum class Model { Raw, Uvc };
    enum class FaultKind { None, Stall, StallAfter, Slow };
    enum class Privacy { Off, On, Locked };

    std::string section;  // the section name in the table
    Model model = Model::Raw;
    std::string instance;        // device instance identifier
    std::string name;            // friendly name
    std::string scene = "page";  // page, white, dark, bright, warm, quadrants, or a JPEG/BMP path
    FaultKind fault = FaultKind::None;
    int faultValue = 0;              // N of stall-after:N, MS of slow:MS
    std::vector<int> buttonPresses;  // stream frame numbers at which the button goes down (3 frames)
    Privacy privacy = Privacy::Off;
    bool evenLight = false;
    // The lamp: normal, dark, bright or warm; empty for the scene's own (the dark, bright and
    // warm scenes are the page under that lamp, the others lie under the normal lamp).
    std::string lamp;
    double noise = 2.0;  // standard deviation in raw levels
    int defects = 12;    // stuck pixels
    // A book of pages turned under the camera in place of the scene: bookPages generated
    // pages, or the pictures of bookFolder in name order; none when both are empty.
    int bookPages = 0;
    std::string bookFolder;
    int pageMs = 2000;  // how long each page lies still
    int turnMs = 800;   // how long a turn (a hand over the moving page) takes

    // An entry of the model with every default of the table filled in.
    static DeviceEntry defaults(Model model, std::string section = {});
    bool sceneIsFile() const;  // scene names an image file rather than a built-in scene
};

// Parses the text of a device table. Each bad entry is reported to `errors` as one line
// naming the origin, section and key, and left out; unknown keys are ignored. Relative
// scene file paths are taken relative to baseDir (the table's folder).
std::vector<DeviceEntry> parseDeviceTable(std::string_view text, std::string_view origin, std::string_view baseDir,
                                          std::ostream &errors);

// Reads the table file at path; an unreadable file is reported and gives no device.
std::vector<DeviceEntry> loadDeviceTable(const std::string &path, std::ostream &errors);

}  // namespace zel::dev
