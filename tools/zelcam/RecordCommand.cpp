// zelcam record: some seconds of the raw-sensor camera's live picture into an AVI file.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "XQCamAPI.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/RawCamera.h"

namespace zel::tools {

namespace {
void help(std::ostream &out) {
    out << "Usage: zelcam record [options]\n\n"
           "Records the raw-sensor camera's live picture into an AVI file.\n\n"
           "  --out PATH      file to write (default video.avi)\n"
           "  --seconds N     length of the recording (default 3)\n"
           "  --codec CODE    MJPG (default) or DIB (uncompressed)\n"
           "  --index N       camera index as 'zelcam list' shows it (default 1)\n"
           "  --size WxH      frame size (default: the camera's largest)\n"
           "  --color N       colour mode (default 0)\n";
}
}  // namespace

int runRecord(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string path = "video.avi", codec = "MJPG";
    int seconds = 3, index = 1, width = 0, height = 0, color = 0;
    const CommandLine line{
        "record",
        {text("--out", path), number("--seconds", seconds, 1, 3600),
         custom("--codec",
                [&](const std::string &v) {
                    codec = v;
                    return v == "MJPG" || v == "DIB" || v == "DIB " || v == "0";
                }),
         number("--index", index, 1, 64), size("--size", width, height), number("--color", color, 0, 15)},
        help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    // The library asks the system for the codec; headless, the environment answers.
    ::setenv("ZEL_AVI_CODEC", codec == "MJPG" ? "MJPG" : "DIB ", 1);

    RawCamera camera;
    if (!camera.open(index, width, height, "record", err)) return exitFailed;
    XQ_SetParamColor(camera.handle, color);
    if (!camera.startView(err, "record")) return exitFailed;
    XQ_SetShowVideo(camera.handle, 0);
    XQ_CaptureToAvi(camera.handle, 1, path.c_str());
    for (int s = 1; s <= seconds; ++s) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        float fps = 0;
        XQ_GetFrameRate(camera.handle, &fps);
        out << "\rrecording " << s << "/" << seconds << " s, " << fps << " frames/s" << std::flush;
    }
    out << "\n";
    XQ_CaptureToAvi(camera.handle, 0, path.c_str());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        err << "zelcam record: could not write " << path << " (is the folder there and writable?)\n";
        return exitFailed;
    }
    out << "wrote " << path << " (" << st.st_size << " bytes)\n";
    return 0;
}

}  // namespace zel::tools
