// zelcam still: pages from the raw-sensor camera as JPEG or BMP files through the camera
// library's still calls.
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "XQCamAPI.h"
#include "tools/zelcam/AutoAdjust.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/RawCamera.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam still [options]\n\n"
           "Takes pictures with the raw-sensor camera and writes them as JPEG or BMP files.\n\n"
           "  --out PATH         file to write; .bmp writes BMP, anything else JPEG (default page.jpg)\n"
           "  --count N          take N pictures, named PATH with -1, -2, ... before the extension\n"
           "  --index N          camera index as 'zelcam list' shows it (default 1)\n"
           "  --size WxH         picture size (default: the camera's largest); the sensor does not\n"
           "                     scale: half its largest size or less is read 2:1 sub-sampled, from\n"
           "                     twice that size, anything larger at full detail; both centred\n"
           "  --color N          0 colour, 1 colour sharpened, 2 and 3 grey, 4 the raw sensor\n"
           "                     mosaic as grey (default 0)\n"
           "  --flip N           5 upright (default: the camera on its stand sees the page turned\n"
           "                     clockwise and 5 turns it back); 0 as the sensor sees it, and that\n"
           "                     1 mirrored, 2 upside down, 3 turned by 180 degrees, 4 turned by\n"
           "                     90 degrees clockwise\n"
           "  --page X1,Y1,X2,Y2 write only this page rectangle (picture pixels, JPEG only)\n"
           "  --quality Q        JPEG quality 0..100 (default 80)\n"
           "  --auto             white balance, then exposure, before the first picture\n"
           "  --wait S           give each automatic step at most S seconds (default 30)\n";
}

std::string numbered(const std::string &path, int n, int count) {
    if (count == 1) return path;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    const size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
    return path.substr(0, at) + "-" + std::to_string(n) + path.substr(at);
}

bool nonEmptyFile(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Whether the folder a file is to go to exists and takes new files. A still call fails the
// same way when the grab or the file fails; this tells the user which one it was.
bool folderWritable(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

int runStill(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string path = "page.jpg";
    int count = 1, index = 1, width = 0, height = 0, color = 0, flip = RawCamera::uprightFlip, quality = 80, wait = 30;
    int page[4] = {};
    bool usePage = false, automatic = false;
    const CommandLine line{"still",
                           {text("--out", path), number("--count", count, 1, 100000), number("--index", index, 1, 64),
                            size("--size", width, height), number("--color", color, 0, 4),
                            number("--flip", flip, 0, 5), number("--quality", quality, 0, 100),
                            custom("--page", [&](const std::string &v) { return usePage = parseRect(v, page); }),
                            number("--wait", wait, 1, 3600), flag("--auto", automatic)},
                           help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    const bool bmp = path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
    if (bmp && usePage) {
        err << "zelcam still: --page writes JPEG files; give an --out path ending in .jpg\n";
        return exitUsage;
    }

    RawCamera camera;
    if (!camera.open(index, width, height, "still", err)) return exitFailed;
    // Before any automatic step: the shading gains lie as the pictures of this flip show them.
    XQ_SetParamFlip(camera.handle, flip);
    if (automatic) {
        // White balance raises a gain to 62 at most: start low enough to leave room for the
        // weakest colour under a coloured lamp. It measures colour pictures only, so the
        // grey modes take their pictures after adjusting in colour.
        camera.info.gainRed = camera.info.gainGreen = camera.info.gainBlue = 24;
        XQ_SetCapInfo(camera.handle, &camera.info);
        XQ_SetParamColor(camera.handle, color == 3 || color == 4 ? 0 : color);
        if (!camera.startView(err, "still")) return exitFailed;
        if (!autoWhiteBalance(camera, wait, "still", out, err) || !autoExposure(camera, 1, wait, "still", out, err))
            return exitFailed;
        if (!usePage) XQ_StopView(camera.handle);
        camera.refreshInfo();
    }
    XQ_SetParamColor(camera.handle, color);
    if (usePage) {
        if (!automatic && !camera.startView(err, "still")) return exitFailed;
        XQ_SetPageRect(camera.handle, page[0], page[1], page[2], page[3]);
        XQ_SetShowSnapRect(camera.handle, 0);
        XQ_SetShowPageRect(camera.handle, 1);
    }
    for (int n = 1; n <= count; ++n) {
        const std::string name = numbered(path, n, count);
        int code;
        if (usePage) code = XQ_GetRGBPageToJpeg(camera.handle, &camera.info, nullptr, name.c_str(), quality, color, flip);
        else if (bmp) code = XQ_GetRgbFrameToBmp(camera.handle, &camera.info, nullptr, name.c_str(), 0);
        else code = XQ_GetRgbFrameToJpegJVR(camera.handle, &camera.info, nullptr, name.c_str(), quality, color, flip);
        if (code == XQ_ERR_HANDLE && !folderWritable(name)) {
            err << "zelcam still: could not write " << name << " (is the folder there and writable?)\n";
            return exitFailed;
        }
        if (code != XQ_OK) {
            err << "zelcam still: the camera gave no picture (code " << code << ")\n";
            return exitFailed;
        }
        if (!nonEmptyFile(name)) {
            err << "zelcam still: could not write " << name << " (is the folder there and writable?)\n";
            return exitFailed;
        }
        out << "[" << n << "/" << count << "] wrote " << name << "\n" << std::flush;
    }
    return 0;
}

}  // namespace zel::tools
