#pragma once
// What to tell a user who finds no camera: simulated cameras exist only when ZEL_DEVICES
// names a device table, and a relative name is read from the current folder, so a table
// named from the project folder is not found from another one.
#include <iosfwd>
#include <string>

namespace zel::tools {

// Adds a line on err when the device table explains the missing camera: ZEL_DEVICES unset
// (with the shipped demonstration table to name), or naming a file that is not there.
void explainNoCamera(std::ostream &err);

// The shipped demonstration table beside this program (installed or built); empty when none.
std::string demoDeviceTable();

}  // namespace zel::tools
