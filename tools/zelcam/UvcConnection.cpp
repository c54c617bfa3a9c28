/*
 * Tells whether a failed UVC connection means no camera or a privacy switch that stayed on, judged
 * by the extension-unit library's camera count.
 */
#include "tools/zelcam/UvcConnection.h"

#include <ostream>

#include "platform/dl/DynamicLibrary.h"
#include "tools/zelcam/DeviceTableHint.h"

namespace zel::tools {

void explainNoConnection(const char *command, std::ostream &err) {
    const auto xu = dl::DynamicLibrary::load("UVCXUControl.dll");
    // If the library or its function cannot be found, count is null and the message falls through
    // to "no camera connected".
    const auto count = xu ? xu->function<int (*)()>("GetVMCUVCDevCount") : nullptr;
    if (count && count() > 0) {
        err << "zelcam " << command
            << ": the UVC camera's privacy switch is on and could not be switched off; open it and try again\n";
        return;
    }
    err << "zelcam " << command << ": no UVC camera connected\n";
    explainNoCamera(err);
}

}  // namespace zel::tools
