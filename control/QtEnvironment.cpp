#include "control/QtEnvironment.h"

#include <dlfcn.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/QtUi.h"
#include "platform/ui/HeadlessUi.h"
#include "zel/com.h"

namespace zel::control {

namespace {

void keepModuleLoaded() {
    char path[4096];
    if (FAILED(ZelModulePath(reinterpret_cast<const void *>(&keepModuleLoaded), path, sizeof path))) return;
    // A handle that is never closed, on a module that is never unloaded.
    dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void createApplication() {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "Zel_Camera";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
}

}  // namespace

void ensureQtEnvironment() {
    static const bool ready = [] {
        keepModuleLoaded();
        if (!QCoreApplication::instance()) createApplication();
        return true;
    }();
    (void)ready;
    static qt::QtUi *const dialogs = new qt::QtUi;  // never destroyed: the service may outlive statics
    if (&ui::uiService() == &ui::headlessUi()) ui::setUiService(dialogs);
}

}  // namespace zel::control
