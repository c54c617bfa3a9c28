/*
 * Decides a camera's device type or monochrome flag from texts in its USB instance identifier,
 * read from a fresh enumeration of raw-camera interfaces, and gives each type's frame limits.
 */
#include "camlib/DeviceIdentity.h"

#include <array>
#include <initializer_list>

#include "platform/devices/DeviceIo.h"

namespace zel::camlib {

namespace {
struct TypeRule {
    int deviceType;
    std::initializer_list<std::string_view> texts;
};

// In the order they are tried.
const std::array<TypeRule, 7> kTypeRules{{
    {1, {"VID_0100&PID_0010"}},
    {2, {"VID_0300&PID_0030", "VID_1578&PID_0076"}},
    {3, {"VID_FEA7&PID_0013", "VID_FEA7&PID_1013", "VID_FEA7&PID_2013", "VID_FEA7&PID_3013"}},
    {4, {"VID_FEA7&PID_0020"}},
    {5, {"VID_FEA7&PID_0030", "VID_FEA7&PID_1030", "VID_FEA7&PID_2030", "VID_FEA7&PID_3030", "VID_FEA7&PID_0031"}},
    {6, {"VID_FEA7&PID_0050"}},
    {3, {"VID_FEA7&PID_1301"}},
}};

constexpr std::array<std::string_view, 4> kMonochromeTexts{"VID_FEA7&PID_0113", "VID_FEA7&PID_1113",
                                                           "VID_FEA7&PID_2113", "VID_FEA7&PID_3113"};
}  // namespace

DeviceIdentity identifyDevice(std::string_view id) {
    // All type rules are tried before any monochrome text; the first substring hit returns, and no
    // hit yields type 0, flag 0.
    for (const TypeRule &rule : kTypeRules)
        for (std::string_view text : rule.texts)
            if (id.find(text) != std::string_view::npos) return {rule.deviceType, 0};
    for (std::string_view text : kMonochromeTexts)
        if (id.find(text) != std::string_view::npos) return {0, 1};
    return {};
}

DeviceIdentity identifyInterface(int index) {
    auto list = dev::DeviceManager::instance().presentInterfaces(dev::classes::rawCamera());
    // 1-based: with three interfaces, 1 to 3 read entries 0 to 2, while 0 or 4 return the empty
    // identity.
    if (!list || index < 1 || size_t(index) > list->size()) return {};
    return identifyDevice((*list)[size_t(index) - 1].instanceId);
}

FrameLimits frameLimits(int deviceType) {
    switch (deviceType) {
    case 1:
    case 3: return {1280, 1024, 4000};
    case 2:
    case 5: return {2048, 1536, 4000};
    case 4: return {1600, 1200, 255};
    case 6: return {2592, 1944, 4000};
    // Type 0, the unknown and monochrome models, gets 2592 x 1944 with calibration exposure 255.
    default: return {2592, 1944, 255};
    }
}

}  // namespace zel::camlib
