// zelcam record: some seconds of the raw-sensor camera's live picture into an AVI file.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "XQCamAPI.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/RawCamera.h"
#include "tools/zelcam/WrittenFiles.h"

namespace zel::tools {

namespace {

// How long the first frame may take: a full-size frame of a slow camera, well under this.
constexpr int kFirstFrameMs = 5000;

// Given to the command line as its help printer; its defaults are the values runRecord starts
// with.
void help(std::ostream &out) {
    out << "Usage: zelcam record [options]\n\n"
           "Records the raw-sensor camera's live picture into an AVI file.\n\n"
           "  --out PATH      file to write (default video.avi)\n"
           "  --seconds N     length of the recording (default 3)\n"
           "  --codec CODE    MJPG (default) or DIB (uncompressed)\n"
           "  --index N       camera index as 'zelcam list' shows it (default 1)\n"
           "  --size WxH      frame size (default: the camera's largest)\n"
           "  --color N       colour mode (default 0)\n"
           "  --force         replace a file that exists (default: refuse to write over it)\n"
           "  --json          print the written file as JSON on standard output\n\n"
           "Progress goes to standard error. Ctrl-C ends the recording early; the file is\n"
           "finished and plays.\n";
}
}  // namespace

int runRecord(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string path = "video.avi", codec = "MJPG";
    // Width and height 0 mean no --size was given; RawCamera::open then takes the camera's largest
    // frame.
    int seconds = 3, index = 1, width = 0, height = 0, color = 0;
    bool force = false, json = false;
    const CommandLine line{"record",
                           {text("--out", path), number("--seconds", seconds, 1, 3600),
                            custom("--codec",
                                   [&](const std::string &v) {
                                       codec = v;
                                       // The value is stored before it is checked. "DIB", "DIB "
                                       // and "0" all end up as the four-character code "DIB "
                                       // below, since anything but "MJPG" does.
                                       return v == "MJPG" || v == "DIB" || v == "DIB " || v == "0";
                                   }),
                            number("--index", index, 1, 64), size("--size", width, height),
                            number("--color", color, 0, 15), flag("--force", force), flag("--json", json)},
                           help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    // The library asks the system for the codec; headless, the environment answers.
    ::setenv("ZEL_AVI_CODEC", codec == "MJPG" ? "MJPG" : "DIB ", 1);

    const OutputPath file = outputPath(path);
    RawCamera camera;
    // The camera is opened before the file is checked, so a missing camera is reported first.
    if (!camera.open(index, width, height, "record", err)) return exitFailed;
    if (!mayWrite(file, force, "record", err)) return exitFailed;
    XQ_SetParamColor(camera.handle, color);
    if (!camera.startView(err, "record")) return exitFailed;
    XQ_SetShowVideo(camera.handle, 0);
    // The clock starts with the camera's first frame; a camera that gives none is stalled.
    const auto stalled = [&] {
        err << "zelcam record: the camera delivered no picture: it has stalled or was disconnected\n";
        return exitFailed;
    };
    // A camera silent for kFirstFrameMs fails here. When Ctrl-C came during that wait, it is
    // reported as an interruption, not a stall.
    if (!camera.waitFrames(1, kFirstFrameMs)) return interrupted() ? exitInterrupted : stalled();
    // Writing starts (1) only once a frame has come; the same call with 0 after the loop ends it.
    XQ_CaptureToAvi(camera.handle, 1, file.library.c_str());
    // Counted in seconds on a terminal, a line each second elsewhere; Ctrl-C ends early.
    const bool terminal = ::isatty(STDERR_FILENO);
    // This count tells later whether any frame arrived while the file was being written.
    const int framesAtStart = camera.framesSeen();
    const auto start = std::chrono::steady_clock::now();
    int recorded = 0;
    while (recorded < seconds && !interrupted()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now =
            int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        // The loop wakes every 20 ms but reports only when the whole elapsed second changes: with
        // --seconds 3 it prints at 1, 2 and 3 s and ends once recorded reaches 3.
        if (now == recorded) continue;
        recorded = now;
        float fps = 0;
        XQ_GetFrameRate(camera.handle, &fps);
        // On a terminal a carriage return rewrites one line; elsewhere each second gets a line of
        // its own.
        err << (terminal ? "\r" : "") << "recording " << recorded << "/" << seconds << " s, " << fps << " frames/s"
            << (terminal ? "" : "\n") << std::flush;
    }
    // A recording holds at least one frame, however slowly the camera delivers.
    for (int waited = 0; camera.framesSeen() <= framesAtStart && waited < kFirstFrameMs && !interrupted(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Ends the line the carriage returns kept open.
    if (terminal) err << "\n";
    XQ_CaptureToAvi(camera.handle, 0, file.library.c_str());
    WrittenFiles written("record", json, out, err);
    const long long bytes = writtenBytes(file);
    if (bytes <= 0) {
        // An empty file with no frame since the start is a stall; an empty file after frames did
        // arrive is a write failure.
        if (camera.framesSeen() <= framesAtStart) return written.finish(stalled());
        err << "zelcam record: could not write " << file.given << " (the camera works; is the disk full?)\n";
        return written.finish(exitFailed);
    }
    written.add(file, bytes);
    // The file is listed first, so an interrupted recording still appears in the listing.
    if (interrupted()) {
        err << "zelcam record: stopped by Ctrl-C after " << recorded << " s; the file is finished\n";
        return written.finish(exitInterrupted);
    }
    return written.finish(0);
}

}  // namespace zel::tools
