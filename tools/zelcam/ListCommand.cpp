// zelcam list: the devices the enumeration layer finds, one block per interface class.
#include <ostream>

#include "platform/devices/DeviceIo.h"
#include "tools/zelcam/Command.h"

namespace zel::tools {

namespace {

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
    std::vector<const ClassChoice *> chosen = {&classChoices[0], &classChoices[1]};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            help(out);
            return 0;
        }
        std::string value;
        if (a == "--class") {
            if (i + 1 == args.size()) {
                err << "zelcam list: --class needs a value (camera, usb, video or all)\n";
                return exitUsage;
            }
            value = args[++i];
        } else if (a.starts_with("--class=")) {
            value = a.substr(8);
        } else {
            err << "zelcam list: unknown option or argument '" << a << "'\nRun 'zelcam list --help' for the options.\n";
            return exitUsage;
        }
        chosen.clear();
        for (const ClassChoice &c : classChoices)
            if (value == "all" || value == c.option) chosen.push_back(&c);
        if (chosen.empty()) {
            err << "zelcam list: bad class '" << value << "' (expected camera, usb, video or all)\n";
            return exitUsage;
        }
    }

    auto &manager = dev::DeviceManager::instance();
    for (const ClassChoice *c : chosen) {
        auto list = manager.presentInterfaces(c->guid());
        if (!list) {
            err << "zelcam list: the device list of " << c->guid().toString() << " could not be obtained\n";
            return exitFailed;
        }
        out << c->title << " " << c->guid().toString() << ": " << list->size() << "\n";
        int index = 0;
        for (const dev::InterfaceRecord &r : *list) {
            out << "  " << ++index << "  " << (r.friendlyName.empty() ? r.description : r.friendlyName) << "\n"
                << "     instance: " << r.instanceId << "\n"
                << "     path:     " << r.devicePath << "\n";
        }
    }
    return 0;
}

}  // namespace zel::tools
