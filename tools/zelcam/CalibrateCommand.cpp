// zelcam calibrate: the raw-sensor camera's two calibrations through the camera library's
// exports. "pixels" finds the bad pixels on a dark frame (lens covered) and writes
// XQCMOS.bpt; "shading" measures the light on a clean white sheet and writes XQCMOS.lvf.
// The library keeps both files in the current folder of the program that uses the camera.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "tools/zelcam/AutoAdjust.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/RawCamera.h"
#include "tools/zelcam/Waiting.h"
#include "tools/zelcam/WrittenFiles.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam calibrate pixels|shading [options]\n\n"
           "Calibrates the raw-sensor camera; the camera library loads the files whenever it opens\n"
           "the camera in that folder.\n\n"
           "  pixels      cover the lens first: finds the bad pixels of the sensor (XQCMOS.bpt)\n"
           "  shading     put a clean white sheet under the camera, filling the view: measures the\n"
           "              uneven light after setting the exposure (XQCMOS.lvf)\n\n"
           "  --dir DIR   folder of the calibration files (default: the current folder)\n"
           "  --index N   camera index as 'zelcam list' shows it (default 1)\n"
           "  --wait S    give each step at most S seconds (default 30)\n"
           "  --json      print the written file as JSON on standard output\n\n"
           "A simulated camera shows what its device table says: scene=dark is a covered lens,\n"
           "scene=white a white sheet (see docs/devices.md).\n";
}

// Identity of a file, to see that the library replaced it (it writes a new file and renames
// it over the old one).
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    bool operator==(const FileStamp &o) const {
        return exists == o.exists && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
FileStamp stampOf(const char *name) {
    struct stat st {};
    if (::stat(name, &st) != 0) return {};
    return {true, st.st_ino, st.st_size, st.st_ctim};
}

// Waits until the library has written the file anew, counting the seconds on out.
bool awaitNewFile(const char *name, const FileStamp &before, const char *what, int waitSeconds, std::ostream &out) {
    return waitFor(
               [&] {
                   const FileStamp now = stampOf(name);
                   return now.exists && !(now == before);
               },
               what, waitSeconds, out) == WaitEnd::Done;
}

// Mean raw level of a frame grabbed at the camera's opening exposure: a covered lens reads
// a few levels, a lit page a hundred and more.
constexpr double kDarkLevel = 24;
// The white sheet: its brightest colour well exposed everywhere; print, desk or shadows
// leave parts far below the mean.
constexpr double kWhiteMeanLevel = 100;
constexpr double kWhiteShadowShare = 0.01;

int calibratePixels(RawCamera &camera, int wait, std::ostream &out, std::ostream &err) {
    // At the camera's own gains (32 = 1.0): amplified, the print of a lit page under the
    // calibration exposure would stand out like bad pixels.
    camera.info.gainRed = camera.info.gainGreen = camera.info.gainBlue = 32;
    if (const int code = XQ_GetRawFrame(camera.handle, &camera.info); code != XQ_OK) {
        err << "zelcam calibrate: the camera gave no picture (code " << code << ")\n";
        return exitFailed;
    }
    const size_t sites = size_t(camera.info.width) * size_t(camera.info.height);
    double sum = 0;
    for (size_t i = 0; i < sites; ++i) sum += camera.info.frameBuffer[i];
    const double mean = sum / double(sites);
    if (mean > kDarkLevel) {
        err << "zelcam calibrate: the picture is not dark (mean level " << int(mean)
            << " of 255): cover the lens, then run again\n";
        return exitFailed;
    }
    if (!camera.startView(err, "calibrate")) return exitFailed;
    const FileStamp before = stampOf("XQCMOS.bpt");
    XQ_PixelCalibration(camera.handle);
    // Eight frames: the largest window at the calibration exposure, detection on the sixth
    // (written then), the camera's settings back on the eighth.
    if (!awaitNewFile("XQCMOS.bpt", before, "bad pixels", wait, out) || !camera.waitFrames(4, wait * 1000)) {
        err << "zelcam calibrate: the bad-pixel table was not written within " << wait << " s\n";
        return exitFailed;
    }
    out << "found " << stampOf("XQCMOS.bpt").size / 4 << " bad pixels\n";
    return 0;
}

int calibrateShading(RawCamera &camera, int wait, std::ostream &out, std::ostream &err) {
    if (!camera.startView(err, "calibrate")) return exitFailed;
    // The table evens out the sheet's colours as well as its light, so it is measured at
    // balanced gains: measured under a colour cast that white balance later removes, the
    // two corrections would add up. A white sheet measures best bright but not saturated:
    // the brightest band.
    if (!camera.monochrome() && !autoWhiteBalance(camera, wait, "calibrate", out, err)) return exitFailed;
    if (!autoExposure(camera, 0, wait, "calibrate", out, err)) return exitFailed;
    const int w = camera.info.width, h = camera.info.height;
    std::vector<uint8_t> picture(size_t(w) * size_t(h) * 3);
    if (const int code = XQ_GetRgbFrame(camera.handle, &camera.info, picture.data(), 0); code != XQ_OK) {
        err << "zelcam calibrate: the camera gave no picture (code " << code << ")\n";
        return exitFailed;
    }
    std::vector<uint8_t> brightest(size_t(w) * size_t(h));
    double sum = 0;
    for (size_t i = 0; i < brightest.size(); ++i) {
        const uint8_t *p = &picture[i * 3];
        sum += brightest[i] = std::max({p[0], p[1], p[2]});
    }
    const double mean = sum / double(brightest.size());
    const size_t shadows =
        size_t(std::count_if(brightest.begin(), brightest.end(), [&](uint8_t v) { return v < mean / 2; }));
    if (mean < kWhiteMeanLevel || double(shadows) > kWhiteShadowShare * double(brightest.size())) {
        err << "zelcam calibrate: the picture is not a clean white sheet filling the view (mean level " << int(mean)
            << ", " << shadows * 100 / brightest.size() << "% far darker): put one under the camera, then run again\n";
        return exitFailed;
    }
    const FileStamp before = stampOf("XQCMOS.lvf");
    XQ_ResetLightAvgTable(camera.handle);
    if (!awaitNewFile("XQCMOS.lvf", before, "shading", wait, out)) {
        err << "zelcam calibrate: the shading table was not written within " << wait << " s\n";
        return exitFailed;
    }
    return 0;
}

}  // namespace

int runCalibrate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string what, dir = ".";
    int index = 1, wait = 30;
    bool json = false;
    const CommandLine line{
        "calibrate",
        {text("--dir", dir), number("--index", index, 1, 64), number("--wait", wait, 1, 3600), flag("--json", json)},
        help,
        [&](const std::string &word) {
            if ((word != "pixels" && word != "shading") || !what.empty()) return false;
            what = word;
            return true;
        }};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    if (what.empty()) {
        err << "zelcam calibrate: say what to calibrate: 'pixels' (lens covered) or 'shading' (white sheet)\n"
               "Run 'zelcam calibrate --help' for the options.\n";
        return exitUsage;
    }
    // The library writes silently and loads from the current folder when it opens the camera.
    const std::string folder = outputPath(dir).host;
    if (folder.empty() || ::access(folder.c_str(), W_OK | X_OK) != 0 || ::chdir(folder.c_str()) != 0) {
        err << "zelcam calibrate: cannot write the calibration files in '" << dir << "': " << std::strerror(errno)
            << "\n";
        return exitFailed;
    }
    RawCamera camera;
    if (!camera.open(index, 0, 0, "calibrate", err)) return exitFailed;
    // Progress and results go to standard error, as every command's do.
    const int code =
        what == "pixels" ? calibratePixels(camera, wait, err, err) : calibrateShading(camera, wait, err, err);
    WrittenFiles written("calibrate", json, out, err);
    if (code == 0) {
        const char *name = what == "pixels" ? "XQCMOS.bpt" : "XQCMOS.lvf";
        written.add(outputPath(name), stampOf(name).size);  // in the calibration folder, now the current one
    }
    return written.finish(interrupted() ? exitInterrupted : code);
}

}  // namespace zel::tools
