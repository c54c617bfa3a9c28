// zelcam list: the devices the enumeration layer finds, one block per interface class.
#include <ostream>

#include "platform/devices/DeviceIo.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/DeviceTableHint.h"
#include "tools/zelcam/Options.h"

namespace zel::tools {

namespace {

// Ties each --class word to the heading printed for its block and to the function that returns the
// class Guid.
struct ClassChoice {
    const char *option;
    const char *title;
    const dev::Guid &(*guid)();
};
const ClassChoice classChoices[] = {
    {"camera", "Cameras", dev::classes::rawCamera},
    {"usb", "USB devices", dev::classes::usbDevice},
    {"video", "Video capture devices", dev::classes::videoDevice},
};

void help(std::ostream &out) {
    out << "Usage: zelcam list [--class camera|usb|video|all]\n\n"
           "Lists the present devices of each interface class: index (the camera index the\n"
           "camera library opens, from 1), friendly name, instance identifier and device path.\n"
           "Default: the camera and USB device classes.\n";
}

}  // namespace

int runList(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    // Without --class, the camera and USB classes are listed, which are the first two entries of
    // classChoices.
    std::vector<const ClassChoice *> chosen = {&classChoices[0], &classChoices[1]};
    const CommandLine line{"list",
                           {custom(
                               "--class",
                               [&](const std::string &v) {
                                   // A repeated --class replaces the earlier choice. 'all' keeps
                                   // every entry in table order, and an unknown word leaves the
                                   // list empty, which parseOptions reports as a bad value with
                                   // the hint below.
                                   chosen.clear();
                                   for (const ClassChoice &c : classChoices)
                                       if (v == "all" || v == c.option) chosen.push_back(&c);
                                   return !chosen.empty();
                               },
                               "camera, usb, video or all")},
                           help};
    // parseOptions returns a code after --help or a usage error, and nothing when the listing
    // should run.
    if (const auto code = parseOptions(line, args, out, err)) return *code;

    auto &manager = dev::DeviceManager::instance();
    size_t found = 0;
    for (const ClassChoice *c : chosen) {
        auto list = manager.presentInterfaces(c->guid());
        // One class whose list cannot be obtained fails the whole command, even after earlier
        // class blocks were already printed on out.
        if (!list) {
            err << "zelcam list: the device list of " << c->guid().toString() << " could not be obtained\n";
            return exitFailed;
        }
        out << c->title << " " << c->guid().toString() << ": " << list->size() << "\n";
        found += list->size();
        // Numbering restarts at 1 in each class block, giving the 1-based camera index the help
        // text describes.
        int index = 0;
        for (const dev::InterfaceRecord &r : *list) {
            // A record with no friendly name is shown by its description.
            out << "  " << ++index << "  " << (r.friendlyName.empty() ? r.description : r.friendlyName) << "\n"
                << "     instance: " << r.instanceId << "\n"
                << "     path:     " << r.devicePath << "\n";
        }
    }
    // The hint goes to err only when every chosen class came back empty, and the exit code stays 0
    // then.
    if (found == 0) explainNoCamera(err);
    return 0;
}

}  // namespace zel::tools
