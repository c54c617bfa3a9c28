// The desktop program's main window on a simulated UVC camera (offscreen):
// - start-up: from creating the window to the first preview frame drawn in the picture area
//   (goal: at most 1.5 s), with an empty save folder and with one of 500 pictures (their
//   thumbnails load on the list's own thread, so the window must not wait for them);
// - capture: from the capture command to the new thumbnail painted in the list, less the
//   grab itself, which is timed alone right after (goal: at most 150 ms beyond the grab).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "desk/CMainDialog.h"
#include "desk/DeskIds.h"
#include "desk/DeskImageList.h"
#include "bench/desk/common/PageJpeg.h"
#include "desk/common/CCaptureAdapter.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/qt/WindowHost.h"
#include "platform/sim/SimulatedDevices.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Whether the host shows a camera picture: many sampled pixels neither white nor black.
bool showsPicture(zel::qt::WindowHost *host) {
    const QImage shown = host->grab().toImage();
    int grey = 0;
    for (int y = 10; y < shown.height() - 10; y += 20)
        for (int x = 10; x < shown.width() - 10; x += 20) {
            const QRgb p = shown.pixel(x, y);
            if (p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0)) ++grey;
        }
    return grey > 50;
}

// Runs the event loop until the host shows a camera picture (20 s at most), looking at
// each new version of its picture.
bool waitForFrame(zel::qt::WindowHost *host) {
    QElapsedTimer t;
    t.start();
    unsigned seen = host->shownVersion();
    for (;;) {
        if (t.elapsed() > 20000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (host->shownVersion() != seen) {
            seen = host->shownVersion();
            if (showsPicture(host)) return true;
        }
    }
}

// Fills Photos\ with 500 copies of a page photograph, or empties it.
void prepareFolder(int pictures) {
    QDir photos("Photos");
    photos.removeRecursively();
    QDir().mkpath("Photos");
    if (pictures == 0) return;
    zel::desk::bench::writePageJpeg("Photos/page.jpg");
    for (int i = 1; i < pictures; ++i)
        QFile::copy("Photos/page.jpg", QString("Photos/%1.jpg").arg(i, 4, 10, QChar('0')));
}

void BM_StartupToFirstFrame(benchmark::State &state) {
    prepareFolder(int(state.range(0)));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto dialog = std::make_unique<zel::desk::CMainDialog>();
        if (!dialog->initDialog()) {
            state.SkipWithError("no camera");
            return;
        }
        dialog->show();
        if (!waitForFrame(dialog->previewHost())) {
            state.SkipWithError("no frame drawn");
            return;
        }
        state.SetIterationTime(seconds(start, Clock::now()));
        dialog->onCommand(zel::desk::ids::closeButton);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CaptureToThumbnailBeyondGrab(benchmark::State &state) {
    prepareFolder(0);
    zel::desk::CMainDialog dialog;
    if (!dialog.initDialog()) {
        state.SkipWithError("no camera");
        return;
    }
    dialog.show();
    waitForFrame(dialog.previewHost());
    QWidget *list = dialog.imageList()->viewport();
    double grabTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        dialog.onCommand(zel::desk::ids::captureButton);
        list->repaint();  // the new thumbnail on screen
        const auto shown = Clock::now();
        dialog.adapter()->GetRgbFrameBySelectToJpeg("Photos\\grab-alone.jpg");
        const double grab = seconds(shown, Clock::now());
        grabTotal += grab;
        state.SetIterationTime(std::max(0.0, seconds(start, shown) - grab));
    }
    state.counters["grab_ms"] = benchmark::Counter(grabTotal * 1000 / double(state.iterations()));
    dialog.onCommand(zel::desk::ids::closeButton);
}
BENCHMARK(BM_CaptureToThumbnailBeyondGrab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZEL_UDEV", "0", 1);
    setenv("ZEL_LIBRARY_PATH", CAPTURE_LIBRARY_DIR, 1);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    zel::dev::DeviceManager::instance().clear();
    zel::sim::attachDevice(zel::dev::DeviceEntry::defaults(zel::dev::DeviceEntry::Model::Uvc, "uvc"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
