/*
 * Attaches simulated cameras to the device manager and keeps a path-keyed list of weak references
 * so tests can reach them again by path. attachDevice decodes the entry's scene, builds a raw or
 * UVC camera, records it in the list (dropping any entry with the same path and any expired ones),
 * then hands it to the device manager under the model's interface class. The test helpers look a
 * device up with findDevice and forward to its setButton or setFault. detachDevice removes the
 * device from the manager first and then from the list. Every path comparison ignores case.
 */
#include "platform/sim/SimulatedDevices.h"

#include <cstdlib>
#include <mutex>
#include <strings.h>

#include "platform/devices/DeviceIo.h"
#include "platform/devices/DevicePath.h"
#include "platform/log/Log.h"
#include "platform/sim/SimRawCamera.h"
#include "platform/sim/SimUvcCamera.h"

namespace zel::sim {

namespace {

// Devices attached through this interface, by path. The device manager owns them; expired
// entries are devices it no longer holds (detached or cleared).
struct Registry {
    // Guards devices, which attaches, detaches and lookups from different threads all touch.
    std::mutex mutex;
    // Weak references, so the list never keeps a device alive; the device manager holds the owning
    // pointer.
    std::vector<std::pair<std::string, std::weak_ptr<SimDevice>>> devices;
};

// Function-local static, built on first use.
Registry &registry() {
    static Registry r;
    return r;
}

// Equal when both paths have the same length and match letter for letter, ignoring ASCII case.
bool samePath(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

const dev::Guid &interfaceClassOf(dev::DeviceEntry::Model model) {
    return model == dev::DeviceEntry::Model::Raw ? dev::classes::rawCamera() : dev::classes::usbDevice();
}

std::string devicePathOf(const dev::DeviceEntry &entry) {
    return dev::devicePathFor(entry.instance, interfaceClassOf(entry.model));
}

std::shared_ptr<SimDevice> attachDevice(const dev::DeviceEntry &entry, std::ostream &errors) {
    std::shared_ptr<SimDevice> device;
    std::string description;
    SceneSetup setup = sceneFor(entry, errors);
    // A scene that cannot be decoded stops here, before anything is registered or attached.
    if (!setup.scene) return nullptr;
    if (entry.model == dev::DeviceEntry::Model::Raw) {
        device = std::make_shared<SimRawCamera>(entry, std::move(setup));
        description = "DV7-P USB Camera";
    } else {
        device = std::make_shared<SimUvcCamera>(entry, std::move(setup));
        description = "USB Video Device";
    }
    const std::string path = devicePathOf(entry);
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        // Dropping a same-path entry lets the new device replace the old one; pruning expired
        // entries stops detached devices from piling up.
        std::erase_if(r.devices, [&](const auto &d) { return samePath(d.first, path) || d.second.expired(); });
        r.devices.emplace_back(path, device);
    }
    // The manager receives the shared pointer and becomes the owner; the registry entry made above
    // only observes it.
    dev::DeviceManager::instance().attach(interfaceClassOf(entry.model),
                                          {path, entry.instance, entry.name, description}, device);
    return device;
}

std::shared_ptr<SimDevice> attachDevice(const dev::DeviceEntry &entry) {
    // Errors from this overload become warnings in the Devices log category.
    log::LineStream errors(log::Category::Devices, log::Level::Warning);
    return attachDevice(entry, errors);
}

void attachDevices(const std::vector<dev::DeviceEntry> &entries, std::ostream &errors) {
    for (const dev::DeviceEntry &entry : entries) attachDevice(entry, errors);
}

void attachTableFromEnvironment(std::ostream &errors) {
    const char *path = std::getenv("ZEL_DEVICES");
    // Unset or empty means no table, and nothing is attached.
    if (!path || !*path) return;
    attachDevices(dev::loadDeviceTable(path, errors), errors);
}

void detachDevice(const std::string &devicePath) {
    dev::DeviceManager::instance().detach(devicePath);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.devices, [&](const auto &d) { return samePath(d.first, devicePath); });
}

std::shared_ptr<SimDevice> findDevice(const std::string &devicePath) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto &[path, device] : r.devices)
        if (samePath(path, devicePath)) return device.lock();
    return nullptr;
}

std::vector<std::shared_ptr<SimUvcCamera>> uvcCameras() {
    std::vector<std::shared_ptr<SimUvcCamera>> cameras;
    auto present = dev::DeviceManager::instance().presentInterfaces(dev::classes::usbDevice());
    // No present USB interfaces gives an empty list.
    if (!present) return cameras;
    for (const dev::InterfaceRecord &record : *present)
        if (auto camera = std::dynamic_pointer_cast<SimUvcCamera>(findDevice(record.devicePath)))
            cameras.push_back(std::move(camera));
    return cameras;
}

bool pressButton(const std::string &devicePath) {
    auto device = findDevice(devicePath);
    if (device) device->setButton(true);
    // True whenever a live device has the path, whatever setButton does with the call.
    return device != nullptr;
}

bool releaseButton(const std::string &devicePath) {
    auto device = findDevice(devicePath);
    if (device) device->setButton(false);
    return device != nullptr;
}

bool stallDevice(const std::string &devicePath) {
    return setDeviceFault(devicePath, dev::DeviceEntry::FaultKind::Stall, 0);
}

bool setDeviceFault(const std::string &devicePath, dev::DeviceEntry::FaultKind kind, int value) {
    auto device = findDevice(devicePath);
    if (device) device->setFault(kind, value);
    return device != nullptr;
}

}  // namespace zel::sim
