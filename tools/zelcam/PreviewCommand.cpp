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
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/UvcConnection.h"
#include "tools/zelcam/WrittenFiles.h"
#include "zel/window.h"

namespace zel::tools {

namespace {

// Given to the command line as its help printer; the defaults it names are the initial values
// runPreview sets, so the two change together.
void help(std::ostream &out) {
    out << "Usage: zelcam preview [--size WxH] [--seconds S] [--window WxH] [--out FILE.bmp]\n"
           "                      [--record FILE.avi]\n\n"
           "Connects the first UVC camera through the capture library, shows its\n"
           "live picture in a headless window for S seconds (default 2), fitted and turned as\n"
           "the library draws it, then closes the library. --size asks the camera for a frame\n"
           "size (default 2048x1536); --window sets the window (default 1024x768); --out saves\n"
           "the window's last picture as a 24-bit BMP file; --record records the time as AVI\n"
           "(codec from ZEL_AVI_CODEC, default MJPG). --force replaces files that exist (default:\n"
           "refuse to write over them); --json prints the written files as JSON on standard output.\n"
           "A camera that delivers no picture fails the command.\n";
}

// A size the window layer can hold.
constexpr int kLargestWindow = 8192;
// Both --size and --window go through here, so the camera's frame size is held to the same
// per-side ceiling as the window.
bool withinWindow(const std::string &text, int &width, int &height) {
    return parseSize(text, width, height, kLargestWindow);
}

// The composed picture of a window as the rows of a bottom-up 24-bit BMP file.
std::vector<uint8_t> pictureOf(HWND window, int width, int height) {
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    zel_window_pixels(window, argb.data(), width, height);
    // BMP rows are padded to a multiple of four bytes: a 1023-pixel row needs 3069 bytes and takes
    // 3072, while a 1024-pixel row takes exactly 3072. The vector starts zeroed, so the padding is
    // written as zero.
    const size_t stride = image::BitmapInfoHeader::stride(width, 24);
    std::vector<uint8_t> bits(stride * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        // The file stores its bottom row first, so window row y goes to file row height-1-y: with
        // a height of 768, the top row y=0 lands in row 767.
        uint8_t *row = bits.data() + size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            // BMP keeps each pixel as blue, green, red, so the low three bytes of the ARGB word
            // are taken in that order and alpha is dropped: 0xFF102030 becomes 0x30, 0x20, 0x10.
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
    bool force = false, json = false;
    const CommandLine line{
        "preview",
        {custom(
             "--size", [&](const std::string &v) { return withinWindow(v, frameWidth, frameHeight); },
             sizeExpected(kLargestWindow)),
         custom(
             "--window", [&](const std::string &v) { return withinWindow(v, windowWidth, windowHeight); },
             sizeExpected(kLargestWindow)),
         custom("--seconds",
                [&](const std::string &v) {
                    char *end = nullptr;
                    seconds = std::strtod(v.c_str(), &end);
                    // The whole text must be a number, because strtod has to stop at the
                    // terminator: "1.5" passes, while "1.5s" and an empty value are refused, as is
                    // anything outside 0 to 3600.
                    return !v.empty() && end && !*end && seconds >= 0 && seconds <= 3600;
                }),
         text("--out", bmpPath), text("--record", aviPath), flag("--force", force), flag("--json", json)},
        help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    // The check is case-sensitive and needs at least one character before the suffix: "a.bmp"
    // passes, while ".bmp" alone and "a.BMP" are refused.
    if (!bmpPath.empty() && !(bmpPath.size() > 4 && bmpPath.ends_with(".bmp"))) {
        err << "zelcam preview: --out writes a BMP file; give a path ending in .bmp\n";
        return exitUsage;
    }
    // Both targets are checked before the library is loaded, so a file that may not be replaced
    // stops the command before the camera starts.
    const OutputPath picturePath = outputPath(bmpPath), videoPath = outputPath(aviPath);
    if ((!bmpPath.empty() && !mayWrite(picturePath, force, "preview", err)) ||
        (!aviPath.empty() && !mayWrite(videoPath, force, "preview", err)))
        return exitFailed;

    std::string why;
    auto library = dl::DynamicLibrary::load("Capture.dll", &why);
    if (!library) {
        err << "zelcam preview: " << why << "\n";
        return exitFailed;
    }
    // Each export is looked up by name and typed from its declaration in Capture.h; all six must
    // resolve before the window is made.
    auto initialize = library->function<decltype(&Initialize)>("Initialize");
    auto uninitialize = library->function<decltype(&Uninitialize)>("Uninitialize");
    auto startView = library->function<decltype(&StartView)>("StartView");
    auto startVideo = library->function<decltype(&StartVideo)>("StartVideo");
    auto stopVideo = library->function<decltype(&StopVideo)>("StopVideo");
    auto grabFrame = library->function<decltype(&GetRawFrame)>("GetRawFrame");
    if (!initialize || !uninitialize || !startView || !startVideo || !stopVideo || !grabFrame) {
        err << "zelcam preview: " << library->path() << " lacks the capture exports\n";
        return exitFailed;
    }

    HWND window = zel_create_window(windowWidth, windowHeight);
    CaptureContext context{};
    context.requestedWidth = frameWidth;
    context.requestedHeight = frameHeight;
    // The library fills this frame buffer through context.bmpBuffer; the vector lives to the end
    // of the function, past uninitialize.
    std::vector<uint8_t> frame(CAPTURE_BMP_BUFFER_BYTES);
    context.bmpBuffer = frame.data();
    int status = 0;
    HWND captureWindow = nullptr;
    // Only the low byte of the result is read as success. On failure the library is still
    // uninitialized and the window destroyed before the message.
    if (!(initialize(window, &status, &context, &captureWindow) & 0xFF)) {
        uninitialize();
        zel_destroy_window(window);
        explainNoConnection("preview", err);
        return exitFailed;
    }
    startView();
    if (!aviPath.empty()) startVideo(videoPath.library.c_str(), 0);
    // The deadline takes fractional seconds; with --seconds 0 the pump loop does not run at all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !interrupted()) zel_pump_messages(20);
    if (!aviPath.empty()) stopVideo();
    // A camera that never delivered leaves the window blank: nothing worth saving.
    const bool delivered = grabFrame(&context) & 0xFF;
    // The window is read while the library is still loaded, and whether or not a picture came;
    // this is why it comes before uninitialize.
    const std::vector<uint8_t> picture = pictureOf(window, windowWidth, windowHeight);
    uninitialize();
    zel_destroy_window(window);
    WrittenFiles written("preview", json, out, err);
    // A video that holds bytes is listed even when the camera delivered nothing, so the listing
    // shows what was left on disk.
    if (!aviPath.empty() && writtenBytes(videoPath) > 0) written.add(videoPath, writtenBytes(videoPath));
    if (!delivered) {
        err << "zelcam preview: the camera delivered no picture: it has stalled or was disconnected; check the camera "
               "and its cable\n";
        return written.finish(exitFailed);
    }

    image::BitmapInfoHeader info;
    info.width = windowWidth;
    info.height = windowHeight;
    info.bitCount = 24;
    if (!bmpPath.empty() && !image::writeBmpFile(picturePath.host, info, {}, picture.data(),
                                                 image::BitmapInfoHeader::stride(windowWidth, 24))) {
        err << "zelcam preview: could not write " << bmpPath << "\n";
        return written.finish(exitFailed);
    }
    if (!bmpPath.empty()) written.add(picturePath, writtenBytes(picturePath));
    // The video is judged after the picture, so a good picture is written and listed even when the
    // video came out empty.
    if (!aviPath.empty() && writtenBytes(videoPath) <= 0) {
        err << "zelcam preview: could not write " << aviPath << "\n";
        return written.finish(exitFailed);
    }
    err << "preview of " << frameWidth << "x" << frameHeight << " in a " << windowWidth << "x" << windowHeight
        << " window for " << seconds << " s";
    if (!bmpPath.empty()) err << "; picture saved to " << bmpPath;
    if (!aviPath.empty()) err << "; recorded to " << aviPath;
    err << "\n";
    return written.finish(interrupted() ? exitInterrupted : 0);
}

}  // namespace zel::tools
