/*
 * Finds the demonstration device table shipped beside the running program and tells a user without
 * a camera what ZEL_DEVICES lacks. explainNoCamera reads ZEL_DEVICES and, when it is unset or
 * empty, asks demoDeviceTable for a table to name in its example.
 */
#include "tools/zelcam/DeviceTableHint.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace zel::tools {

namespace fs = std::filesystem;

std::string demoDeviceTable() {
    std::error_code e;
    // The program's own path through /proc; on failure an empty result means no example is
    // printed.
    const fs::path program = fs::read_symlink("/proc/self/exe", e);
    if (e) return {};
    // Installed beside the program as the build placed it; built: <source>/build/bin/zelcam.
    for (const char *relative : {ZEL_INSTALLED_TABLE, "../../share/demo-devices.ini"}) {
        // weakly_canonical resolves the ".." steps; the first candidate that is a regular file
        // wins.
        const fs::path table = fs::weakly_canonical(program.parent_path() / relative, e);
        if (!e && fs::is_regular_file(table, e)) return table.string();
    }
    return {};
}

void explainNoCamera(std::ostream &err) {
    const char *table = std::getenv("ZEL_DEVICES");
    std::error_code e;
    if (!table || !*table) {
        err << "zelcam: simulated cameras are attached only when ZEL_DEVICES names a device table";
        if (const std::string demo = demoDeviceTable(); !demo.empty()) err << ", e.g. export ZEL_DEVICES=" << demo;
        err << "\n";
    } else if (!fs::is_regular_file(table, e)) {
        // When ZEL_DEVICES names an existing file nothing is printed. A relative name is shown
        // with the current folder it was looked up from.
        err << "zelcam: ZEL_DEVICES names '" << table << "', which is not a file"
            << (fs::path(table).is_relative() ? " seen from " + fs::current_path(e).string() + "; give its full path"
                                              : "")
            << "\n";
    }
}

}  // namespace zel::tools
