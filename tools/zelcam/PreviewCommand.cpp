// zelcam preview: runs the UVC camera's live preview headless through the capture library,
// loaded by name and used through its exports as the applications use it; optionally
// records a video meanwhile and saves the last composed picture as a BMP file.
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "Capture.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/image/BmpWriter.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Options.h"
#include "zel/window.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam preview [--size WxH] [--seconds S] [--window WxH] [--out FILE.bmp]\n"
           "                      [--record FILE.avi]\n\n"
           "Connects the first UVC camera through the capture library (Capture.dll), shows its\n"
           "live picture in a headless window for S seconds (default 2), fitted and turned as\n"
           "the library draws it, then closes the library. --size asks the camera for a frame\n"
           "size (default 2048x1536); --window sets the window (default 1024x768); --out saves\n"
           "the window's last picture as a 24-bit BMP file; --record records the time as AVI\n"
           "(codec from ZEL_AVI_CODEC, default MJPG).\n";
}

// A size the window layer can hold.
bool withinWindow(const std::string &text, int &width, int &height) {
    return parseSize(text, width, height) && width <= 8192 && height <= 8192;
}

// The composed picture of a window as the rows of a bottom-up 24-bit BMP file.
std::vector<uint8_t> pictureOf(HWND window, int width, int height) {
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    zel_window_pixels(window, argb.data(), width, height);
    const size_t stride = image::BitmapInfoHeader::stride(width, 24);
    std::vector<uint8_t> bits(stride * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bits.data() + size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            row[3 * x] = uint8_t(p), row[3 * x + 1] = uint8_t(p >> 8), row[3 * x + 2] = uint8_t(p >> 16);
        }
    }
    return bits;
}

}  // namespace

int runPreview(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int frameWidth = 2048, frameHeight = 1536, windowWidth = 1024, windowHeight = 768;
    double seconds = 2.0;
    std::string bmpPath, aviPath;
    const CommandLine line{
        "preview",
        {custom("--size", [&](const std::string &v) { return withinWindow(v, frameWidth, frameHeight); }),
         custom("--window", [&](const std::string &v) { return withinWindow(v, windowWidth, windowHeight); }),
         custom("--seconds",
                [&](const std::string &v) {
                    char *end = nullptr;
                    seconds = std::strtod(v.c_str(), &end);
                    return !v.empty() && end && !*end && seconds >= 0 && seconds <= 3600;
                }),
         text("--out", bmpPath), text("--record", aviPath)},
        help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    if (!bmpPath.empty() && !(bmpPath.size() > 4 && bmpPath.compare(bmpPath.size() - 4, 4, ".bmp") == 0)) {
        err << "zelcam preview: --out writes a BMP file; give a path ending in .bmp\n";
        return exitUsage;
    }

    std::string why;
    auto library = dl::DynamicLibrary::load("Capture.dll", &why);
    if (!library) {
        err << "zelcam preview: " << why << "\n";
        return exitFailed;
    }
    auto initialize = library->function<decltype(&Initialize)>("Initialize");
    auto uninitialize = library->function<decltype(&Uninitialize)>("Uninitialize");
    auto startView = library->function<decltype(&StartView)>("StartView");
    auto startVideo = library->function<decltype(&StartVideo)>("StartVideo");
    auto stopVideo = library->function<decltype(&StopVideo)>("StopVideo");
    if (!initialize || !uninitialize || !startView || !startVideo || !stopVideo) {
        err << "zelcam preview: " << library->path() << " lacks the capture exports\n";
        return exitFailed;
    }

    HWND window = zel_create_window(windowWidth, windowHeight);
    CaptureContext context{};
    context.requestedWidth = frameWidth;
    context.requestedHeight = frameHeight;
    int status = 0;
    HWND captureWindow = nullptr;
    if (!(initialize(window, &status, &context, &captureWindow) & 0xFF)) {
        uninitialize();
        zel_destroy_window(window);
        err << "zelcam preview: no UVC camera connected\n";
        return exitFailed;
    }
    startView();
    if (!aviPath.empty()) startVideo(aviPath.c_str(), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) zel_pump_messages(20);
    if (!aviPath.empty()) stopVideo();
    const std::vector<uint8_t> picture = pictureOf(window, windowWidth, windowHeight);
    uninitialize();
    zel_destroy_window(window);

    image::BitmapInfoHeader info;
    info.width = windowWidth;
    info.height = windowHeight;
    info.bitCount = 24;
    if (!bmpPath.empty() &&
        !image::writeBmpFile(bmpPath, info, {}, picture.data(), image::BitmapInfoHeader::stride(windowWidth, 24))) {
        err << "zelcam preview: cannot write " << bmpPath << "\n";
        return exitFailed;
    }
    out << "preview of " << frameWidth << "x" << frameHeight << " in a " << windowWidth << "x" << windowHeight
        << " window for " << seconds << " s";
    if (!bmpPath.empty()) out << "; picture saved to " << bmpPath;
    if (!aviPath.empty()) out << "; recorded to " << aviPath;
    out << "\n";
    return 0;
}

}  // namespace zel::tools
