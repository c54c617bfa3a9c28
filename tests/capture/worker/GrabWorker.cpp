// One of the processes of the two-process grab test: a simulated UVC camera that shows one
// scene, grabbing JPEG pictures into a folder that another such process grabs into too.
//   capture_grab_worker SCENE FOLDER PREFIX COUNT
// Prints "ready" once the camera delivers frames, waits until its standard input closes (so
// that both processes start together), then stores FOLDER/PREFIX-1.jpg .. PREFIX-COUNT.jpg.
// Exit status 0 when every grab reported success, 1 when one did not, 2 when the camera did
// not start.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Capture.h"
#include "CaptureTestSupport.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimulatedDevices.h"
#include "tests/support/Wait.h"
#include "zel/window.h"

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    const std::string folder = argv[2], prefix = argv[3];
    const int count = std::atoi(argv[4]);

    zel::dev::DeviceEntry camera = zel::capture::test::steadyCamera();
    camera.scene = argv[1];
    camera.evenLight = true;
    zel::sim::attachDevice(camera);
    HWND parent = zel_create_window(1024, 768);
    std::vector<uint8_t> buffer(CAPTURE_BMP_BUFFER_BYTES);
    CaptureContext context{};
    context.requestedWidth = 1024;
    context.requestedHeight = 768;
    context.bmpBuffer = buffer.data();
    int status = 0;
    if (!(Initialize(parent, &status, &context, nullptr) & 0xFF) ||
        !zel::test::pumpUntil([&] { return GetRawFrame(&context) & 0xFF; }))
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {}

    int failed = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string path = folder + "/" + prefix + "-" + std::to_string(i) + ".jpg";
        if (!(GetRgbFrameToJpeg(path.c_str()) & 0xFF)) ++failed;
    }
    Uninitialize();
    zel_destroy_window(parent);
    zel::dev::DeviceManager::instance().clear();
    return failed ? 1 : 0;
}
