#pragma once
// Which buttons and menu items each mode change enables or grays. A change names only the
// items it sets; the others keep their state. Button 213, the lists, the interval box and
// the menu items for closing, help, about and the save path are never disabled.
#include <utility>
#include <vector>

namespace zel::desk {

enum class WindowMode { Previewing, Stopped, Viewing };

// (control or command id, enabled) pairs the change to the mode sets. Recording (32773,
// 32774) is offered while the preview runs and grayed otherwise.
std::vector<std::pair<int, bool>> enablingFor(WindowMode mode);

// What start-up changes from the resource state (which already matches previewing).
std::vector<std::pair<int, bool>> startupEnabling();

}  // namespace zel::desk
