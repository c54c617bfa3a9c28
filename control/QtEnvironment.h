#pragma once
// What the control needs before it shows a window: a Qt application object (a plain C host
// has none, so the control makes one and keeps it for the life of the process) and the Qt
// dialog service for message boxes (unless the host installed a service of its own).
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY, and no QT_QPA_PLATFORM chosen)
// the windows go to Qt's offscreen platform. Once Qt objects of the module exist, the
// module stays loaded: unloading it would leave Qt holding code that is gone.
namespace zel::control {

void ensureQtEnvironment();

}  // namespace zel::control
