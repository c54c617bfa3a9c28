// zelcam still: pages from the raw-sensor camera as JPEG or BMP files through the camera
// library's still calls.
#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "XQCamAPI.h"
#include "pages/JpegDensity.h"
#include "pages/PdfDocument.h"
#include "tools/zelcam/AutoAdjust.h"
#include "tools/zelcam/Command.h"
#include "tools/zelcam/Interrupt.h"
#include "tools/zelcam/Options.h"
#include "tools/zelcam/OutputPath.h"
#include "tools/zelcam/PageOutput.h"
#include "tools/zelcam/PagePrompt.h"
#include "tools/zelcam/PdfOutput.h"
#include "tools/zelcam/RawCamera.h"
#include "tools/zelcam/TurnWatch.h"
#include "tools/zelcam/WrittenFiles.h"

namespace zel::tools {

namespace {

// Given to the command line as its help printer; the defaults it names are runStill's initial
// values (page.jpg, quality 80, flip 5, wait 30).
void help(std::ostream &out) {
    out << "Usage: zelcam still [options]\n\n"
           "Takes pictures with the raw-sensor camera and writes them as JPEG or BMP files.\n\n"
           "  --out PATH         file to write; .bmp writes BMP, anything else JPEG (default page.jpg)\n"
           "  --count N          take N pictures in quick succession, named PATH with -001, -002, ...\n"
           "                     before the extension (more digits when N needs them)\n"
           "  --start N          number of the first picture (default 1); numbers even a single picture\n"
           "  --prompt           wait for Enter or the camera's button before each picture (a page each)\n"
           "  --on-turn          capture each new page once it lies still after a turn of the page,\n"
           "                     numbered PATH-001, ...; until --count pages or Ctrl-C\n"
           "  --still-time MS    with --on-turn: how long a page lies still before it is captured\n"
           "                     (100..10000, default 600)\n"
           "  --force            replace files that exist (default: refuse to write over them)\n"
           "  --json             print the written files as JSON on standard output\n"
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
           "  --deskew           write the page found on the desk, cut out straight, instead of the\n"
           "                     whole picture (the whole picture, with a warning, when none is found)\n"
           "  --quality Q        JPEG quality 0..100 (default 80)\n"
           "  --pdf FILE         put the pictures taken, in order, into one PDF document as well, each\n"
           "                     embedded as it is (JPEG pictures only)\n"
           "  --dpi N            with --pdf: the stand's resolution in dots per inch, written into the\n"
           "                     pictures and giving the pages' size (1..65535, default 300)\n"
           "  --ocr LANGS        with --pdf: read the pages' text and lay it invisibly over them so the\n"
           "                     document can be searched: chi_sim, eng or chi_sim+eng; seconds a page\n"
           "  --auto             white balance, then exposure, before the first picture\n"
           "  --wait S           give each automatic step at most S seconds (default 30)\n\n"
           "Progress goes to standard error, one line per stored picture. Ctrl-C stops after the\n"
           "picture being written; with --pdf the document of the pictures taken is made then (a\n"
           "second Ctrl-C stops that, keeping the pictures).\n";
}

// Why a still call failed: the folder was checked before, so either the file could not be
// written whole (a full disk) or the camera gave no picture; a raw grab tells which.
void explainFailure(RawCamera &camera, const OutputPath &name, int code, std::ostream &err) {
    // The raw grab is only a probe into the camera's own frame buffer: its success means the
    // camera delivers, so the file was at fault.
    if (XQ_GetRawFrame(camera.handle, &camera.info) == XQ_OK)
        err << "zelcam still: could not write " << name.given << " (the camera works; is the disk full?)\n";
    else
        err << "zelcam still: the camera gave no picture (code " << code
            << "): it has stalled or was disconnected; check the camera and its cable\n";
}

}  // namespace

int runStill(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string path = "page.jpg";
    // count 0 and start -1 mean those options were not given; both are resolved below.
    int count = 0, start = -1, stillTime = 600, index = 1, width = 0, height = 0, color = 0,
        flip = RawCamera::uprightFlip, quality = 80, wait = 30;
    // dpi 0 means no --dpi was given; the document's default resolution is taken further down.
    int page[4] = {}, dpi = 0;
    PdfSettings pdf;
    bool usePage = false, automatic = false, prompt = false, onTurn = false, force = false, json = false,
         deskew = false;
    const CommandLine line{"still",
                           {text("--out", path),
                            number("--count", count, 1, 100000),
                            number("--index", index, 1, 64),
                            number("--start", start, 0, 99999999),
                            flag("--prompt", prompt),
                            flag("--force", force),
                            flag("--json", json),
                            size("--size", width, height),
                            number("--color", color, 0, 4),
                            number("--flip", flip, 0, 5),
                            number("--quality", quality, 0, 100),
                            custom("--page", [&](const std::string &v) { return usePage = parseRect(v, page); }),
                            number("--wait", wait, 1, 3600),
                            flag("--auto", automatic),
                            flag("--on-turn", onTurn),
                            number("--still-time", stillTime, 100, 10000),
                            flag("--deskew", deskew),
                            text("--pdf", pdf.path),
                            number("--dpi", dpi, 1, pages::kLargestDensity),
                            text("--ocr", pdf.languages)},
                           help};
    if (const auto code = parseOptions(line, args, out, err)) return *code;
    if (onTurn && prompt) {
        err << "zelcam still: --on-turn and --prompt both decide when to take a picture; give one of them\n";
        return exitUsage;
    }
    // A page-turn series runs until Ctrl-C unless a count ends it.
    const bool open = onTurn && count == 0;
    // An unbounded page-turn series keeps count 0. Without --on-turn, a missing count means one
    // picture; --on-turn --count 5 stops after five pages.
    if (count == 0) count = onTurn ? 0 : 1;
    // The format follows the suffix alone and is case-sensitive: "x.bmp" writes BMP, while "x.BMP"
    // writes JPEG.
    const bool bmp = path.ends_with(".bmp");
    // Option clashes are refused before the camera is opened.
    if (bmp && usePage) {
        err << "zelcam still: --page writes JPEG files; give an --out path ending in .jpg\n";
        return exitUsage;
    }
    if (deskew && usePage) {
        err << "zelcam still: --deskew finds the page itself; give --deskew or --page, not both\n";
        return exitUsage;
    }
    if (pdf.path.empty() && (dpi || !pdf.languages.empty())) {
        err << "zelcam still: --dpi and --ocr are settings of the document: give --pdf FILE with them\n";
        return exitUsage;
    }
    if (!pdf.path.empty() && bmp) {
        err << "zelcam still: --pdf puts JPEG pictures into the document; give an --out path ending in .jpg\n";
        return exitUsage;
    }

    // A series, or a picture given a number, is numbered with zero-padded digits.
    const bool numbered = onTurn || count > 1 || start >= 0;
    // Numbering starts at --start when it is given, otherwise at 1.
    const int first = start >= 0 ? start : 1;
    // The digits fit the last number of the series: --start 98 --count 5 sizes them for 102. An
    // open series (count 0) sizes them for first alone.
    const int digits = digitsFor(first + std::max(count, 1) - 1);
    // Picture n counts from 1 and gets the number first+n-1; an unnumbered single picture keeps
    // the path as given.
    const auto nameOf = [&](int n) {  // of picture n, from 1
        return outputPath(numbered ? numberedName(path, first + n - 1, digits) : path);
    };
    std::vector<OutputPath> names;
    // An open series gets no names here because its count is 0; its names are made and checked one
    // at a time in the loop.
    for (int n = 1; n <= count; ++n) names.push_back(nameOf(n));

    RawCamera camera;
    if (!camera.open(index, width, height, "still", err)) return exitFailed;
    // Every name of a counted series is checked before any picture, so no series stops halfway on
    // a file that exists. The camera is opened before this, so camera errors come first.
    for (const OutputPath &name : names)
        if (!mayWrite(name, force, "still", err)) return exitFailed;
    // The pictures of a document carry the stand's resolution it is made with.
    pdf.dotsPerInch = dpi ? dpi : int(pages::PdfDocument::kDefaultDotsPerInch);
    pdf.writeDensity = true;
    pdf.force = force;
    std::optional<PdfOutput> document;
    // The document is prepared before any picture is taken, so a refused PDF path costs no
    // pictures.
    if (!pdf.path.empty() && !document.emplace("still", pdf).prepare(err)) return exitFailed;
    // The check sends probe gains and then sends info back, so it leaves the camera's settings as
    // they were.
    if (automatic && camera.monochrome()) {
        err << "zelcam still: --auto balances white, and the camera at index " << index
            << " is a monochrome model without colours; leave --auto out\n";
        return exitFailed;
    }
    // Before any automatic step: the shading gains lie as the pictures of this flip show them.
    XQ_SetParamFlip(camera.handle, flip);
    if (automatic) {
        // White balance raises a gain to 62 at most: start low enough to leave room for the
        // weakest colour under a coloured lamp. It measures colour pictures only, so the
        // grey modes take their pictures after adjusting in colour.
        camera.info.gainRed = camera.info.gainGreen = camera.info.gainBlue = 24;
        // The lowered gains reach the camera before the view starts.
        XQ_SetCapInfo(camera.handle, &camera.info);
        // Modes 3 and 4 are adjusted in mode 0; every other mode is adjusted in itself.
        XQ_SetParamColor(camera.handle, color == 3 || color == 4 ? 0 : color);
        if (!camera.startView(err, "still")) return exitFailed;
        if (!autoWhiteBalance(camera, wait, "still", err, err) || !autoExposure(camera, 1, wait, "still", err, err))
            return interrupted() ? exitInterrupted : exitFailed;
        // With --page or --prompt the view stays running; without them it is stopped here.
        if (!usePage && !prompt) XQ_StopView(camera.handle);
        // The adjusted exposure and gains go into info, which every still call below sends.
        camera.refreshInfo();
    }
    // The mode asked for replaces the one the automatic steps may have used.
    XQ_SetParamColor(camera.handle, color);
    // The prompt reads the camera's button, which the running view brings in.
    if ((usePage || prompt || onTurn) && !automatic && !camera.startView(err, "still")) return exitFailed;
    if (usePage) {
        // The rectangle stays set for every XQ_GetRGBPageToJpeg call below.
        XQ_SetPageRect(camera.handle, page[0], page[1], page[2], page[3]);
        XQ_SetShowSnapRect(camera.handle, 0);
        XQ_SetShowPageRect(camera.handle, 1);
    }
    WrittenFiles written("still", json, out, err);
    std::vector<OutputPath> taken;  // the pictures stored, for the document
    // When there is a document, it is made from the stored pictures first, and its result becomes
    // the code the listing finishes with.
    const auto finish = [&](int code) {
        return written.finish(document ? document->conclude(code, taken, written, err) : code);
    };
    // --deskew: the picture comes into memory (bottom row first) and zelcam stores the page.
    std::vector<uint8_t> picture(deskew ? size_t(camera.info.width) * size_t(camera.info.height) * 3 : 0);
    // Writes the straightened page itself. A camera error is returned as its own code and a failed
    // file write as XQ_ERR_HANDLE, so store treats both as failures.
    const auto storeStraightPage = [&](const OutputPath &name) {
        const int code = XQ_GetRgbFrameJVR(camera.handle, &camera.info, picture.data(), color, flip);
        if (code != XQ_OK) return code;
        // The record gives the sensor's frame; quarter turns (flip 4 and 5) swap its sides.
        const bool quarter = flip == 4 || flip == 5;
        // The record holds the sensor's frame, and a quarter turn swaps its sides: 2048x1536 under
        // flip 5 becomes a picture 1536 wide and 2048 high.
        const int width = quarter ? camera.info.height : camera.info.width;
        const int height = quarter ? camera.info.width : camera.info.height;
        // Three bytes a pixel, no row padding, bottom row first, as the grab fills the buffer.
        const zel::pages::BgrView view{picture.data(), width, height, ptrdiff_t(width) * 3,
                                       zel::pages::RowOrder::BottomUp};
        // When no page is found, the whole picture is written instead, with a warning on err.
        const zel::pages::BgrImage page = straightPageOr(view, "still", name, "the whole picture", err);
        return writePicture(page.view(), name, bmp, quality) ? XQ_OK : XQ_ERR_HANDLE;
    };
    // Takes one picture into the file: the bytes written, or 0 when the picture or the file
    // failed (told on err).
    const auto store = [&](const OutputPath &name) -> long long {
        const char *file = name.library.c_str();
        // The order of precedence is deskew, page, BMP, JPEG; the checks above keep page and
        // deskew apart and keep page away from BMP.
        const int code =
            deskew    ? storeStraightPage(name)
            : usePage ? XQ_GetRGBPageToJpeg(camera.handle, &camera.info, nullptr, file, quality, color, flip)
            : bmp     ? XQ_GetRgbFrameToBmp(camera.handle, &camera.info, nullptr, file, 0)
                      : XQ_GetRgbFrameToJpegJVR(camera.handle, &camera.info, nullptr, file, quality, color, flip);
        const long long bytes = writtenBytes(name);
        // A picture counts only when the call succeeded and the file holds bytes; either failure
        // is explained on err and returns 0.
        if (code == XQ_OK && bytes > 0) return bytes;
        explainFailure(camera, name, code, err);
        return 0;
    };
    if (onTurn) {
        pages::TurnSettings settings;
        settings.stillTime = std::chrono::milliseconds(stillTime);
        TurnWatch watch(settings);
        // The live view's pictures, upright: grey modes give a byte a pixel, the others three.
        struct Live {
            TurnWatch *watch;
            int width, height, channels;
        } live{&watch, int(camera.info.height), int(camera.info.width), color >= 3 ? 1 : 3};
        // live starts with the sensor's sides swapped and swaps them back unless the flip is a
        // quarter turn. A 2048x1536 sensor gives 1536x2048 under flip 5 and 2048x1536 under flip
        // 0.
        if (flip != 4 && flip != 5) std::swap(live.width, live.height);
        XQ_SetFrameCallBack(
            camera.handle,
            [](BYTE *picture, uintptr_t, void *context) {
                // The callback captures nothing, so it converts to the library's function pointer.
                // live reaches it through context and must outlive the running view.
                const auto *l = static_cast<const Live *>(context);
                l->watch->frame(picture, l->width, l->height, ptrdiff_t(l->width) * l->channels, l->channels);
            },
            &live);
        // The view stops before the frames' watcher goes, on every way out.
        struct StopView {
            HANDLE handle;
            // stopView is declared after watch and live, so on any return from this block it is
            // destroyed first: the view stops before the callback's context goes.
            ~StopView() { XQ_StopView(handle); }
        } stopView{camera.handle};
        TurnWatch::tellStart(err, settings, count);
        int n = 0;
        // Without a count the loop runs until waitForPage ends it; with a count it also stops
        // after count pages.
        while ((open || n < count) && watch.waitForPage()) {
            const OutputPath name = nameOf(++n);
            // An open series had no names checked before the camera started, so each is checked as
            // it comes.
            if (open && !mayWrite(name, force, "still", err)) return finish(exitFailed);
            const long long bytes = store(name);
            // A failed picture ends the series; the pages already stored still go to the document.
            if (bytes <= 0) return finish(exitFailed);
            err << "page " << n;
            if (!open) err << "/" << count;
            // The prefix ends without a newline before written.add.
            err << ": ";
            written.add(name, bytes);
            taken.push_back(name);
        }
        // The document is made without the camera's view running.
        XQ_StopView(camera.handle);
        // written and taken already hold every stored page, so the document is made from them
        // whether or not Ctrl-C ended the series.
        if (interrupted()) {
            err << "zelcam still: stopped by Ctrl-C after " << n << (n == 1 ? " page\n" : " pages\n");
            return finish(exitInterrupted);
        }
        err << "captured " << n << (n == 1 ? " page\n" : " pages\n");
        return finish(0);
    }
    PagePrompt pages(camera.handle);
    for (int n = 1; n <= count; ++n) {
        // Without --prompt, every picture is taken at once, one after another.
        const PagePrompt::Answer answer = prompt ? pages.wait(n, count, err) : PagePrompt::Answer::Take;
        if (answer == PagePrompt::Answer::End) {
            // End is a normal finish: the pictures taken so far are kept and the document is made
            // from them.
            err << "zelcam still: ended after " << n - 1 << " of " << count << " pages\n";
            return finish(0);
        }
        // This is checked before each picture, so Ctrl-C stops after the one being written.
        if (interrupted() || answer == PagePrompt::Answer::Interrupted) {
            err << "zelcam still: stopped by Ctrl-C after " << n - 1 << " of " << count << " pictures\n";
            return finish(exitInterrupted);
        }
        // Counted pictures use the names checked before the first picture.
        const OutputPath &name = names[size_t(n - 1)];
        const long long bytes = store(name);
        if (bytes <= 0) return finish(exitFailed);
        written.add(name, bytes, n, count);
        taken.push_back(name);
    }
    return finish(0);
}

}  // namespace zel::tools
