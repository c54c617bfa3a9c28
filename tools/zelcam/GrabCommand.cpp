// zelcam grab: stores the UVC camera's picture through the capture library, loaded by name
// and used through its exports as the applications use them: the whole frame or a
// selection in frame pixels, as JPEG or BMP, turned by quarter turns; or timed capture of
// the selection into a folder.
#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Capture.h"
#include "pages/JpegDensity.h"
#include "pages/PdfDocument.h"
#include "platform/dl/DynamicLibrary.h"
#include "platform/image/BitmapInfoHeader.h"
#include "platform/image/BmpReader.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Diagnostics.h"
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/PageOutput.h"
#include "tools/zelcam/PdfOutput.h"
#include "tools/zelcam/TurnWatch.h"
#include "tools/zelcam/UvcConnection.h"
#include "tools/zelcam/WrittenFiles.h"
#include "zel/window.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] [--deskew] (--jpeg FILE | --bmp FILE)\n"
           "       zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] --every S --seconds T --folder DIR\n"
           "       zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] --button --seconds T --folder DIR\n"
           "       zelcam grab [--size WxH] [--area X,Y,W,H] [--turns N] --on-turn [--count N] (--jpeg FILE | --bmp "
           "FILE)\n\n"
           "Connects the first UVC camera through the capture library and stores its picture:\n"
           "the whole frame, or with --area the selection X,Y,W,H (X, Y 0..2000, W, H 1..2000) in\n"
           "pixels of the upright picture turned N more quarter turns clockwise (--turns 0..3,\n"
           "default 0); as a JPEG (--jpeg) or a 24-bit BMP (--bmp). With --every, stores a JPEG of the selection\n"
           "every S seconds for T seconds into DIR; with --button, one at each press of the\n"
           "camera's button for T seconds; named XXXX<yyyymmddhhmmss>.jpg. --size asks the camera\n"
           "for a frame size (default 2048x1536).\n\n"
           "With --on-turn, stores each new page once it lies still after a turn of the page,\n"
           "numbered FILE-001, FILE-002, ... before the extension (--start S begins at S), until\n"
           "N pages (--count N) or Ctrl-C; --still-time MS sets how long a page lies still first\n"
           "(100..10000, default 600).\n\n"
           "  --force   replace a file that exists (default: refuse to write over it)\n"
           "  --json    print the stored files as JSON on standard output\n"
           "  --deskew  store the page found on the desk (within the selection), cut out straight;\n"
           "            the whole picture or selection, with a warning, when none is found\n"
           "  --pdf FILE    with --jpeg: put the pictures stored, in order, into one PDF document as\n"
           "                well, each embedded as it is\n"
           "  --dpi N       with --pdf: the stand's resolution in dots per inch, written into the\n"
           "                pictures and giving the pages' size (1..65535, default 300)\n"
           "  --ocr LANGS   with --pdf: read the pages' text and lay it invisibly over them so the\n"
           "                document can be searched: chi_sim, eng or chi_sim+eng; seconds a page\n\n"
           "Progress goes to standard error, one line per stored picture; Ctrl-C ends a timed or\n"
           "button capture early, keeping what was stored, and a page-turn series, making the\n"
           "document of its pages with --pdf (a second Ctrl-C stops that, keeping the pictures).\n";
}

// The pictures of a timed or button capture in a folder: XXXX<time>.jpg.
std::set<std::string> storedPictures(const std::string &hostFolder) {
    std::set<std::string> names;
    std::error_code e;
    for (const auto &entry : std::filesystem::directory_iterator(hostFolder, e)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("XXXX") && name.ends_with(".jpg")) names.insert(name);
    }
    return names;
}

// A fingerprint of a picture from a sample of its bytes, spread over all of it: enough to
// tell one frame from the next by their noise.
uint64_t fingerprint(const uint8_t *bytes, size_t size) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < size; i += 61) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

template <typename F>
F exportOf(const dl::DynamicLibrary &library, const char *name, bool &missing) {
    F f = library.function<F>(name);
    missing = missing || !f;
    return f;
}

}  // namespace

int runGrab(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int size[2] = {2048, 1536}, area[4] = {0, 0, 0, 0}, turns = 0, every = 0, seconds = 0, count = 0, stillTime = 600,
        dpi = 0, start = -1;
    PdfSettings pdf;
    bool hasArea = false, button = false, force = false, json = false, deskew = false, onTurn = false;
    std::string jpegPath, bmpPath, folder;
    const CommandLine line{
        "grab",
        {tools::size("--size", size[0], size[1]),
         // The library would replace values outside these by its defaults.
         custom(
             "--area",
             [&](const std::string &v) {
                 return hasArea = parseRect(v, area) && area[0] >= 0 && area[1] >= 0 && area[2] >= 1 && area[3] >= 1 &&
                                  std::max({area[0], area[1], area[2], area[3]}) <= 2000;
             },
             "X,Y,W,H with X and Y 0..2000, W and H 1..2000"),
         number("--turns", turns, 0, 3), number("--every", every, 1, INT_MAX), number("--seconds", seconds, 0, 86400),
         text("--jpeg", jpegPath), text("--bmp", bmpPath), text("--folder", folder), flag("--button", button),
         flag("--force", force), flag("--json", json), flag("--deskew", deskew), flag("--on-turn", onTurn),
         number("--count", count, 1, 100000), number("--still-time", stillTime, 100, 10000),
         number("--start", start, 0, 99999999), text("--pdf", pdf.path),
         number("--dpi", dpi, 1, pages::kLargestDensity), text("--ocr", pdf.languages)},
        help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    const bool background = every > 0 || button;
    const int outputs = !jpegPath.empty() + !bmpPath.empty() + (every > 0) + button;
    if (outputs != 1 || background != !folder.empty()) {
        err << "zelcam grab: give one of --jpeg FILE, --bmp FILE, or --every S or --button with --folder DIR\n";
        return exitUsage;
    }
    if (deskew && background) {
        err << "zelcam grab: --deskew stores one picture: give it with --jpeg FILE or --bmp FILE\n";
        return exitUsage;
    }
    if ((onTurn && background) || ((count > 0 || start >= 0) && !onTurn)) {
        err << "zelcam grab: --on-turn stores pages to --jpeg FILE or --bmp FILE, and --count and --start go with "
               "it\n";
        return exitUsage;
    }
    if (pdf.path.empty() && (dpi || !pdf.languages.empty())) {
        err << "zelcam grab: --dpi and --ocr are settings of the document: give --pdf FILE with them\n";
        return exitUsage;
    }
    if (!pdf.path.empty() && jpegPath.empty()) {
        err << "zelcam grab: --pdf puts JPEG pictures into the document: give it with --jpeg FILE\n";
        return exitUsage;
    }
    // Page-turn pictures are numbered; a count known beforehand sets the digits and has every
    // name checked before the first is written.
    const std::string series = jpegPath.empty() ? bmpPath : jpegPath;
    const int first = start >= 0 ? start : 1;
    const int digits = digitsFor(first + std::max(count, 1) - 1);
    const auto pageName = [&](int n) { return outputPath(numberedName(series, first + n - 1, digits)); };
    for (int n = 1; n <= count; ++n)
        if (!mayWrite(pageName(n), force, "grab", err, "store")) return exitFailed;
    const OutputPath file = outputPath(jpegPath.empty() ? bmpPath : jpegPath), pictures = outputPath(folder);
    if (background ? !mayFill(pictures, "grab", err) : !onTurn && !mayWrite(file, force, "grab", err, "store"))
        return exitFailed;
    // The pictures of a document carry the stand's resolution it is made with.
    pdf.dotsPerInch = dpi ? dpi : int(pages::PdfDocument::kDefaultDotsPerInch);
    pdf.writeDensity = true;
    pdf.force = force;
    std::optional<PdfOutput> document;
    if (!pdf.path.empty() && !document.emplace("grab", pdf).prepare(err)) return exitFailed;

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
        explainNoConnection("grab", err);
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
    bool delivers = false;
    while (std::chrono::steady_clock::now() < end && !interrupted() &&
           !(delivers = shown() && (grabWhole(&context, nullptr) & 0xFF)))
        pump(0.05);
    if (interrupted()) return finish(exitInterrupted);
    if (!delivers) {
        err << "zelcam grab: the camera delivers no picture: it has stalled or was disconnected; check the camera "
               "and its cable\n";
        return finish(exitFailed);
    }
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
        while (std::chrono::steady_clock::now() < end &&
               !((grabSelection(&context, nullptr) & 0xFF) && grabbedSize() == clipped))
            pump(0.05);
    } else {
        cancelSelected();
    }

    WrittenFiles written("grab", json, out, err);
    std::vector<OutputPath> taken;  // the pictures stored, for the document
    // The document is made after the camera is let go.
    const auto finishDocument = [&](int code) {
        code = finish(code);
        return written.finish(document ? document->conclude(code, taken, written, err) : code);
    };
    // --deskew: the grab in the buffer (a BMP file image, either row order), its page stored.
    const auto storeStraightPage = [&](const OutputPath &to) {
        if (!((hasArea ? grabSelection(&context, nullptr) : grabWhole(&context, nullptr)) & 0xFF)) return false;
        image::BmpReader bmp;
        if (!bmp.parse({context.bmpBuffer, CAPTURE_BMP_BUFFER_BYTES}, kLargestSide) || bmp.bitsPerPixel() != 24)
            return false;
        const pages::BgrImage page = straightPageOr(pages::BgrView::of(bmp.bgrRows()), "grab", to,
                                                    hasArea ? "the selection" : "the whole picture", err);
        // The capture library's own JPEG files are of quality 90.
        return writePicture(page.view(), to, jpegPath.empty(), 90);
    };
    // Stores the picture to file; false with a message.
    const auto store = [&](const OutputPath &to) {
        const bool stored = deskew ? storeStraightPage(to)
                                   : (jpegPath.empty() ? (hasArea ? grabSelection(&context, to.library.c_str())
                                                                  : grabWhole(&context, to.library.c_str()))
                                                       : (hasArea ? grabJpeg(&context, to.library.c_str())
                                                                  : grabWholeJpeg(to.library.c_str()))) &
                                         0xFF;
        const long long bytes = writtenBytes(to);
        if (!stored || bytes <= 0) {
            // A grab into the buffer alone tells the camera from the file.
            if ((hasArea ? grabSelection(&context, nullptr) : grabWhole(&context, nullptr)) & 0xFF)
                err << "zelcam grab: could not store " << to.given << " (the camera works; is the disk full?)\n";
            else err << "zelcam grab: the camera gave no picture: it has stalled or was disconnected\n";
            return false;
        }
        written.add(to, bytes);
        taken.push_back(to);
        return true;
    };
    if (onTurn) {
        pages::TurnSettings settings;
        settings.stillTime = std::chrono::milliseconds(stillTime);
        TurnWatch watch(settings);
        TurnWatch::tellStart(err, settings, count);
        int n = 0;
        uint64_t lastPrint = 0;
        auto lastFed = std::chrono::steady_clock::now();
        while ((count == 0 || n < count) && !interrupted()) {
            zel_pump_messages(10);
            // The newest picture, a bottom-up 24-bit bitmap, looked at top-down.
            if (!((hasArea ? grabSelection(&context, nullptr) : grabWhole(&context, nullptr)) & 0xFF)) continue;
            const auto [w, h] = grabbedSize();
            const ptrdiff_t stride = (ptrdiff_t(w) * 3 + 3) & ~ptrdiff_t(3);
            const uint8_t *bits = context.bmpBuffer + image::bmpFileHeaderBytes + image::BitmapInfoHeader::bytes;
            // The grab gives the newest frame again until the next one comes; a repeat is no
            // new sight of the page, or a slow frame in the middle of a turn would pass for
            // stillness. A camera's noise tells frames apart; a noiseless picture that stays
            // the same still counts once a second.
            const uint64_t print = fingerprint(bits, size_t(stride) * size_t(h));
            const auto now = std::chrono::steady_clock::now();
            if (print == lastPrint && now - lastFed < std::chrono::seconds(1)) continue;
            lastPrint = print;
            lastFed = now;
            if (!watch.frame(bits + ptrdiff_t(h - 1) * stride, w, h, -stride, 3)) continue;
            const OutputPath name = pageName(++n);
            if (count == 0 && !mayWrite(name, force, "grab", err, "store")) return finishDocument(exitFailed);
            err << "page " << n;
            if (count > 0) err << "/" << count;
            err << ": ";
            if (!store(name)) return finishDocument(exitFailed);
        }
        if (interrupted()) {
            err << "zelcam grab: stopped by Ctrl-C after " << n << (n == 1 ? " page\n" : " pages\n");
            return finishDocument(exitInterrupted);
        }
        err << "captured " << n << (n == 1 ? " page\n" : " pages\n");
        return finishDocument(0);
    }
    if (!background) return finishDocument(store(file) ? 0 : exitFailed);

    // The library's loops store pictures without telling anyone; what appears in the folder
    // is reported, and what the library says of failures (through its messages) too.
    const std::set<std::string> before = storedPictures(pictures.host);
    std::set<std::string> seen = before;
    const auto report = [&] {
        for (const std::string &name : storedPictures(pictures.host)) {
            if (!seen.insert(name).second) continue;
            const OutputPath picture = outputPath(pictures.given + "/" + name);
            written.add(picture, writtenBytes(picture));
        }
    };
    if (button) err << "press the camera's button to store a picture (" << seconds << " s)\n" << std::flush;
    if (!(button ? startButton(pictures.library.c_str()) : startAuto(every, pictures.library.c_str()))) {
        err << "zelcam grab: the capture library did not start the " << (button ? "button" : "timed") << " capture\n";
        return finish(written.finish(exitFailed));
    }
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::string> failures;
    while (std::chrono::steady_clock::now() < stop && !interrupted()) {
        pump(0.1);
        report();
        for (std::string &m : Diagnostics::take(log::Category::Capture)) failures.push_back(std::move(m));
    }
    if (button) stopButton();
    else stopAuto();
    // A picture being stored when the loop was told to stop still lands.
    pump(0.3);
    report();
    for (std::string &m : Diagnostics::take(log::Category::Capture)) failures.push_back(std::move(m));
    for (const std::string &m : failures)
        err << "zelcam grab: " << (m.starts_with("capture: ") ? m.substr(9) : m) << "\n";
    if (interrupted()) {
        err << "zelcam grab: stopped by Ctrl-C; " << written.count() << " pictures stored in " << folder << "\n";
        return finish(written.finish(exitInterrupted));
    }
    if (!failures.empty()) return finish(written.finish(exitFailed));
    if (written.count() == 0) {
        err << "zelcam grab: no picture was stored in " << folder
            << (button ? " (no press of the button)" : " (the camera gave none)") << "\n";
        return finish(written.finish(exitFailed));
    }
    err << (button ? "button" : "timed") << " capture stored " << written.count()
        << (written.count() == 1 ? " picture in " : " pictures in ") << folder << "\n";
    return finish(written.finish(0));
}

}  // namespace zel::tools
