/*
 * Keeps the process-wide device registry: simulated devices attached with their drivers,
 * real-hardware sources asked on each lookup, and open handles mapped to device files. Enumeration
 * and lookup first run the one-time start-up under startMutex_, then copy what they need from the
 * shared lists under mutex_ and call the sources with no lock held. Opening asks the path's driver
 * for a file and hands out a handle, and the free Win32-style functions turn handles back into
 * files through the singleton to forward control requests and reads.
 */
#include "platform/devices/DeviceIo.h"

#include <algorithm>
#include <strings.h>

#include "platform/devices/DeviceStartup.h"

namespace zel::dev {

namespace {
// The size check rejects paths of different length before strcasecmp compares them without case.
bool samePath(const std::string &a, const std::string &b) {
    // Device paths are case-insensitive, as on the system they come from.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}
}  // namespace

DeviceManager &DeviceManager::instance() {
    // A function-local static is built on first use with thread-safe initialisation, and the
    // private constructor keeps it the only instance.
    static DeviceManager manager;
    return manager;
}

void DeviceManager::attach(const Guid &interfaceClass, InterfaceRecord record, std::shared_ptr<DeviceDriver> driver) {
    std::lock_guard lock(mutex_);
    // Erasing every entry with the same path first keeps paths unique in attached_, and the
    // replacement goes to the end of the enumeration order.
    std::erase_if(attached_, [&](const Attached &a) { return samePath(a.record.devicePath, record.devicePath); });
    attached_.push_back({interfaceClass, std::move(record), std::move(driver)});
}

void DeviceManager::detach(const std::string &devicePath) {
    std::lock_guard lock(mutex_);
    // Only attached_ changes; open_ holds its own references to the files already opened.
    std::erase_if(attached_, [&](const Attached &a) { return samePath(a.record.devicePath, devicePath); });
}

void DeviceManager::addSource(std::shared_ptr<DeviceSource> source) {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
}

void DeviceManager::ensureStarted() {
    std::lock_guard start(startMutex_);
    // Holding startMutex_ across the start-up makes concurrent first callers wait until the table
    // and sources are registered, and addSource inside it takes mutex_ second, as the lock order
    // requires.
    if (started_) return;
    started_ = true;
    startDeviceSources(*this);
}

void DeviceManager::restartSources() {
    std::lock_guard start(startMutex_);
    // Only the flag changes; whatever is attached or registered stays until clear().
    started_ = false;
}

void DeviceManager::clear() {
    std::lock_guard start(startMutex_);
    // Marking the start-up as done before emptying keeps a later enumeration from loading the
    // table again, and startMutex_ is taken before mutex_.
    started_ = true;
    std::lock_guard lock(mutex_);
    attached_.clear();
    sources_.clear();
    enumerationFails_ = false;
}

void DeviceManager::setEnumerationFails(bool fails) {
    std::lock_guard lock(mutex_);
    enumerationFails_ = fails;
}

std::optional<std::vector<InterfaceRecord>> DeviceManager::presentInterfaces(const Guid &interfaceClass) {
    // Runs before mutex_ is taken, keeping the lock order.
    ensureStarted();
    std::vector<std::shared_ptr<DeviceSource>> sources;
    std::vector<InterfaceRecord> out;
    {
        std::lock_guard lock(mutex_);
        // The flag is read under the lock, and no source is asked when it is set.
        if (enumerationFails_) return std::nullopt;
        for (const Attached &a : attached_)
            if (a.interfaceClass == interfaceClass) out.push_back(a.record);
        // The sources are copied so that their interfaces calls run without mutex_, and they
        // append after the attached records.
        sources = sources_;
    }
    for (auto &source : sources) source->interfaces(interfaceClass, out);
    return out;
}

std::shared_ptr<DeviceDriver> DeviceManager::findDriver(const std::string &devicePath) {
    ensureStarted();
    std::vector<std::shared_ptr<DeviceSource>> sources;
    {
        std::lock_guard lock(mutex_);
        for (const Attached &a : attached_)
            if (samePath(a.record.devicePath, devicePath)) return a.driver;
        sources = sources_;
    }
    // The first source, in registration order, that owns the path supplies the driver.
    for (auto &source : sources)
        if (auto driver = source->driver(devicePath)) return driver;
    return nullptr;
}

HANDLE DeviceManager::open(const std::string &devicePath) {
    auto driver = findDriver(devicePath);
    if (!driver) return nullptr;
    // The driver opens outside mutex_; the unique_ptr it returns becomes shared so that file() can
    // hand out references.
    std::shared_ptr<DeviceFile> file = driver->open();
    if (!file) return nullptr;
    std::lock_guard lock(mutex_);
    // Example: the first open gets 0x100, the next 0x104; values are never reused, so a closed
    // handle stays unknown rather than naming a newer file.
    HANDLE handle = reinterpret_cast<HANDLE>(nextHandle_);
    nextHandle_ += 4;  // handle values are multiples of four, never null
    open_.emplace_back(handle, std::move(file));
    return handle;
}

std::shared_ptr<DeviceFile> DeviceManager::file(HANDLE handle) {
    std::lock_guard lock(mutex_);
    // A linear search; the shared_ptr returned keeps the file alive through a call in progress
    // even if another thread closes the handle.
    for (auto &[h, f] : open_)
        if (h == handle) return f;
    return nullptr;
}

bool DeviceManager::close(HANDLE handle) {
    std::shared_ptr<DeviceFile> closing;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = std::find_if(open_.begin(), open_.end(), [&](auto &entry) { return entry.first == handle; });
    if (it == open_.end()) return false;
    // Moved out so erase does not destroy the file here; closing was declared before lock, so it
    // is destroyed after the lock is released.
    closing = std::move(it->second);
    open_.erase(it);
    return true;
}

HANDLE openDevice(const std::string &devicePath) { return DeviceManager::instance().open(devicePath); }

bool deviceIoControl(HANDLE device, uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                     uint32_t *returned) {
    uint32_t ignored = 0;
    // A null out-pointer is pointed at a local so that the zeroing and the driver can write the
    // count in every case.
    if (!returned) returned = &ignored;
    *returned = 0;
    auto file = DeviceManager::instance().file(device);
    // An unknown handle gives false with *returned left at 0.
    return file && file->control(code, in, inSize, out, outSize, returned);
}

bool readFile(HANDLE device, void *buffer, uint32_t size, uint32_t *got) {
    uint32_t ignored = 0;
    if (!got) got = &ignored;
    *got = 0;
    auto file = DeviceManager::instance().file(device);
    // As with control requests, an unknown handle gives false and *got stays 0.
    return file && file->read(buffer, size, got);
}

bool closeHandle(HANDLE device) { return DeviceManager::instance().close(device); }

}  // namespace zel::dev
