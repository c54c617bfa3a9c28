// zelcam grab: stores the UVC camera's picture through the capture library, loaded by name
// and used through its exports as the applications use them: the whole frame or a
// selection in frame pixels, as JPEG or BMP, turned by quarter turns; or timed capture of
// the selection into a folder.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Capture.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/files/PathMapper.h"
#include "platform/image/BitmapInfoHeader.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Options.h"
#include "zel/window.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] (--jpeg FILE | --bmp FILE)\n"
           "       zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] --every S --seconds T --folder DIR\n"
           "       zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] --button --seconds T --folder DIR\n\n"
           "Connects the first UVC camera through the capture library (Capture.dll) and stores\n"
           "its picture: the whole frame, or with --area the selection X,Y,W,H (0..2000 each) in\n"
           "pixels of the upright picture turned N more quarter turns clockwise (--turns, default\n"
           "0); as a JPEG\n"
           "(--jpeg, through jpgdll.dll)\n"
           "or a 24-bit BMP (--bmp). With --every, stores a JPEG of the selection every S seconds\n"
           "for T seconds into DIR; with --button, one at each press of the camera's button for\n"
           "T seconds; named XXXX<yyyymmddhhmmss>.jpg. --size asks the camera for a frame size\n"
           "(default 2048x1536).\n";
}

template <typename F>
F exportOf(const dl::DynamicLibrary &library, const char *name, bool &missing) {
    F f = library.function<F>(name);
    missing = missing || !f;
    return f;
}

}  // namespace

int runGrab(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int size[2] = {2048, 1536}, area[4] = {0, 0, 0, 0}, turns = 0, every = 0, seconds = 0;
    bool hasArea = false, button = false;
    std::string jpegPath, bmpPath, folder;
    const CommandLine line{
        "grab",
        {tools::size("--size", size[0], size[1]),
         // The library would replace values outside these by its defaults.
         custom("--area",
                [&](const std::string &v) {
                    return hasArea = parseRect(v, area) && area[0] >= 0 && area[1] >= 0 && area[2] >= 1 &&
                                     area[3] >= 1 && std::max({area[0], area[1], area[2], area[3]}) <= 2000;
                }),
         number("--turns", turns, 0, 3), number("--every", every, 1, INT_MAX), number("--seconds", seconds, 0, 86400),
         text("--jpeg", jpegPath), text("--bmp", bmpPath), text("--folder", folder), flag("--button", button)},
        help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    const bool background = every > 0 || button;
    const int outputs = !jpegPath.empty() + !bmpPath.empty() + (every > 0) + button;
    if (outputs != 1 || background != !folder.empty()) {
        err << "zelcam grab: give one of --jpeg FILE, --bmp FILE, or --every S or --button with --folder DIR\n";
        return exitUsage;
    }

    std::string why;
    auto library = dl::DynamicLibrary::load("Capture.dll", &why);
    if (!library) {
        err << "zelcam grab: " << why << "\n";
        return exitFailed;
    }
    bool missing = false;
    auto initialize = exportOf<decltype(&Initialize)>(*library, "Initialize", missing);
    auto uninitialize = exportOf<decltype(&Uninitialize)>(*library, "Uninitialize", missing);
    auto rotation = exportOf<decltype(&RotationVideo)>(*library, "RotationVideo", missing);
    auto setArea = exportOf<decltype(&SetSlelectedArea)>(*library, "SetSlelectedArea", missing);
    auto cancelSelected = exportOf<decltype(&CancelSelected)>(*library, "CancelSelected", missing);
    auto grabWhole = exportOf<decltype(&GetRawFrameToBmp)>(*library, "GetRawFrameToBmp", missing);
    auto grabWholeJpeg = exportOf<decltype(&GetRgbFrameToJpeg)>(*library, "GetRgbFrameToJpeg", missing);
    auto grabSelection = exportOf<decltype(&GetRawFrameBySelectToBmp)>(*library, "GetRawFrameBySelectToBmp", missing);
    auto grabJpeg = exportOf<decltype(&GetRgbFrameBySelectToJpeg)>(*library, "GetRgbFrameBySelectToJpeg", missing);
    auto startAuto = exportOf<decltype(&StartAutoCollect)>(*library, "StartAutoCollect", missing);
    auto stopAuto = exportOf<decltype(&StopAutoCollect)>(*library, "StopAutoCollect", missing);
    auto startButton = exportOf<decltype(&StartOutKeyCatch)>(*library, "StartOutKeyCatch", missing);
    auto stopButton = exportOf<decltype(&StopAutoOutKeyCatch)>(*library, "StopAutoOutKeyCatch", missing);
    if (missing) {
        err << "zelcam grab: " << library->path() << " lacks the capture exports\n";
        return exitFailed;
    }

    HWND window = zel_create_window(1024, 768);
    std::vector<uint8_t> buffer(CAPTURE_BMP_BUFFER_BYTES);
    CaptureContext context{};
    context.requestedWidth = size[0];
    context.requestedHeight = size[1];
    context.bmpBuffer = buffer.data();
    auto finish = [&](int code) {
        uninitialize();
        zel_destroy_window(window);
        return code;
    };
    if (!(initialize(window, nullptr, &context, nullptr) & 0xFF)) {
        err << "zelcam grab: no UVC camera connected\n";
        return finish(exitFailed);
    }
    // The library shows the camera's frames turned a quarter turn, which sets the page
    // upright; --turns turns further.
    for (int k = 0; k < turns; ++k) rotation(0);
    const auto pump = [](double s) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end) zel_pump_messages(20);
    };
    // Width and height of the picture last grabbed into the buffer.
    const auto grabbedSize = [&context] {
        const auto info = image::BitmapInfoHeader::decode(context.bmpBuffer + image::bmpFileHeaderBytes);
        return std::pair(int(info.width), int(info.height));
    };
    // Waits for the first frame drawn in the preview. With it the library has placed a box
    // of its own (480 x 640 frame pixels at the corner), which gives way to the asked-for
    // area, or is removed when the timed capture is to store the whole frame.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const HWND preview = zel_find_child(window, "MFCVideoWndCtrl");
    const auto shown = [preview] {
        int r[4] = {0, 0, 0, 0};
        zel_window_rect(preview, r);
        return r[2] > r[0];
    };
    while (std::chrono::steady_clock::now() < end && !(shown() && (grabWhole(&context, nullptr) & 0xFF))) pump(0.05);
    const auto [width, height] = grabbedSize();  // of the turned picture
    pump(0.3);
    if (hasArea) {
        if (area[0] >= width || area[1] >= height) {
            err << "zelcam grab: the area starts outside the " << width << "x" << height << " picture\n";
            return finish(exitUsage);
        }
        setArea(area[0], area[1], area[2], area[3]);
        pump(0.3);  // the library applies the area on a thread of its own after 100 ms
        const auto clipped = std::pair(std::min(area[2], width - area[0]), std::min(area[3], height - area[1]));
        while (std::chrono::steady_clock::now() < end && !((grabSelection(&context, nullptr) & 0xFF) && grabbedSize() == clipped))
            pump(0.05);
    } else {
        cancelSelected();
    }

    bool ok = false;
    if (background) {
        // The library makes only the last level of the folder.
        std::error_code e;
        std::filesystem::create_directories(files::mapPath(folder).host, e);
        if (button) out << "press the camera's button to store a picture (" << seconds << " s)\n" << std::flush;
        ok = (button ? startButton(folder.c_str()) : startAuto(every, folder.c_str())) != 0;
        pump(seconds);
        if (button) stopButton();
        else stopAuto();
        // The library reports nothing per picture: look for what it stored.
        bool stored = false;
        for (const auto &entry : std::filesystem::directory_iterator(files::mapPath(folder).host, e))
            stored = stored || entry.path().filename().string().starts_with("XXXX");
        ok = ok && stored;
    } else if (!jpegPath.empty()) {
        ok = (hasArea ? grabJpeg(&context, jpegPath.c_str()) : grabWholeJpeg(jpegPath.c_str())) & 0xFF;
    } else {
        ok = (hasArea ? grabSelection(&context, bmpPath.c_str()) : grabWhole(&context, bmpPath.c_str())) & 0xFF;
    }
    if (!ok) {
        if (button) err << "zelcam grab: no picture was stored in " << folder << " (no press of the button, or the folder is not writable)\n";
        else
            err << "zelcam grab: could not store " << (background ? "pictures in " + folder : jpegPath.empty() ? bmpPath : jpegPath)
                << " (is the folder there and writable?)\n";
        return finish(exitFailed);
    }
    if (every > 0) out << "timed capture every " << every << " s for " << seconds << " s into " << folder << "\n";
    else if (button) out << "button capture for " << seconds << " s into " << folder << "\n";
    else out << "stored " << (jpegPath.empty() ? bmpPath : jpegPath) << " (" << context.bmpBytes << " bytes as BMP)\n";
    return finish(0);
}

}  // namespace zel::tools
