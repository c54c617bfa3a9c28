#pragma once
// Device interfaces in the manner of the Windows device-setup functions, and device I/O by
// device path: a device path is opened as a file, then answers buffered control requests
// with 32-bit codes and plain reads. Each path dispatches to the driver behind it: a
// simulated device attached from the device table or by a test, or a real device found by
// a source such as udev.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/Guid.h"
#include "zel/wintypes.h"
#include "zel/export.h"

namespace zel::dev {

// One present device interface of an interface class.
struct InterfaceRecord {
    std::string devicePath;    // e.g. \\?\usb#vid_fea7&pid_0030#0#{00873fdf-61a8-11d1-aa5e-00c94fb1728b}
    std::string instanceId;    // e.g. USB\VID_FEA7&PID_0030\0
    std::string friendlyName;  // empty when the device has none
    std::string description;
};

// A device opened for reading and writing. Calls may come from several threads at once
// (a streaming thread reads while the caller's thread sends requests).
class ZEL_PLATFORM_API DeviceFile {
public:
    virtual ~DeviceFile() = default;
    // A buffered control request. *returned receives the number of bytes written to out.
    // Returns false when the driver refuses the request.
    virtual bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                         uint32_t *returned) = 0;
    // Reads at most size bytes; *got == 0 means no data is available yet.
    virtual bool read(void *buffer, uint32_t size, uint32_t *got) = 0;
};

// The driver behind one device path.
class ZEL_PLATFORM_API DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    // Opens the device without sharing; null when it cannot be opened (already open, gone).
    virtual std::unique_ptr<DeviceFile> open() = 0;
};

// A source of devices that are looked up at each enumeration (real hardware).
class ZEL_PLATFORM_API DeviceSource {
public:
    virtual ~DeviceSource() = default;
    virtual void interfaces(const Guid &interfaceClass, std::vector<InterfaceRecord> &out) = 0;
    // The driver of a path this source reported; null for paths that are not its own.
    virtual std::shared_ptr<DeviceDriver> driver(const std::string &devicePath) = 0;
};

// Process-wide registry of present devices and open device handles.
class ZEL_PLATFORM_API DeviceManager {
public:
    static DeviceManager &instance();

    // Makes a device present under an interface class; later enumerations list it after
    // the devices attached before it. Attaching a path that is present replaces it.
    void attach(const Guid &interfaceClass, InterfaceRecord record, std::shared_ptr<DeviceDriver> driver);
    // Removes the device; handles already open keep working on the driver they opened.
    void detach(const std::string &devicePath);
    void addSource(std::shared_ptr<DeviceSource> source);
    // Removes every attached device and source (tests). The start-up of the device sources
    // counts as done afterwards, so a cleared manager stays empty until a test attaches.
    void clear();
    // Forgets that the start-up ran: the next enumeration or open reads the device table
    // named by ZEL_DEVICES again and registers the real-hardware sources (tests).
    void restartSources();

    // The present interfaces of a class, attached devices first, then each source's.
    // nullopt when no interface list can be made (enumeration disabled by a test).
    std::optional<std::vector<InterfaceRecord>> presentInterfaces(const Guid &interfaceClass);
    void setEnumerationFails(bool fails);

    HANDLE open(const std::string &devicePath);       // null when there is no such device or it refuses
    std::shared_ptr<DeviceFile> file(HANDLE handle);  // null for an unknown handle
    bool close(HANDLE handle);

private:
    DeviceManager() = default;
    struct Attached {
        Guid interfaceClass;
        InterfaceRecord record;
        std::shared_ptr<DeviceDriver> driver;
    };
    std::shared_ptr<DeviceDriver> findDriver(const std::string &devicePath);
    // Attaches the simulated devices of the table and registers the real-hardware sources,
    // once, before the first enumeration or open.
    void ensureStarted();

    std::mutex startMutex_;  // taken before mutex_, never after it
    bool started_ = false;

    std::mutex mutex_;
    std::vector<Attached> attached_;
    std::vector<std::shared_ptr<DeviceSource>> sources_;
    std::vector<std::pair<HANDLE, std::shared_ptr<DeviceFile>>> open_;
    uintptr_t nextHandle_ = 0x100;
    bool enumerationFails_ = false;
};

// Win32-style calls on device handles.
ZEL_PLATFORM_API HANDLE openDevice(const std::string &devicePath);
ZEL_PLATFORM_API bool deviceIoControl(HANDLE device, uint32_t code, const void *in, uint32_t inSize, void *out,
                                      uint32_t outSize, uint32_t *returned);
ZEL_PLATFORM_API bool readFile(HANDLE device, void *buffer, uint32_t size, uint32_t *got);
ZEL_PLATFORM_API bool closeHandle(HANDLE device);

}  // namespace zel::dev
