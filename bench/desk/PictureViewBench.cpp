// The picture viewer with a 2048 x 1536 page: opening (decode and first layout), one paint of
// a 1000 x 700 view at the picture's own size and zoomed out, and one scroll step with its
// paint. Runs offscreen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QFrame>
#include <QPixmap>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/PageJpeg.h"
#include "desk/PictureView.h"

namespace {

using zel::desk::PictureView;

const std::string &pageFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("zel-view-bench-" + std::to_string(getpid()) + ".jpg")).string();
        zel::desk::bench::writePageJpeg(p);
        return p;
    }();
    return path;
}

struct Viewer {
    Viewer() {
        window.resize(1100, 800);
        area = new QFrame(&window);
        area->setGeometry(10, 10, 1000, 700);
        view = new PictureView(area, new QScrollBar(Qt::Horizontal, &window), new QScrollBar(Qt::Vertical, &window));
        window.show();
    }
    void open() {
        view->open(QString::fromStdString(pageFile()));
        QApplication::processEvents();  // the actual-size step
    }
    QWidget window;
    QFrame *area = nullptr;
    PictureView *view = nullptr;
};

void BM_Open(benchmark::State &state) {
    Viewer viewer;
    viewer.open();  // the page is written and the decoder loaded outside the timing
    for (auto _ : state) viewer.open();
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// state.range(0): zoom-out steps from the picture's own size.
void BM_Paint(benchmark::State &state) {
    Viewer viewer;
    viewer.open();
    for (int i = 0; i < state.range(0); ++i) viewer.view->zoomOut();
    QPixmap target(viewer.view->canvas()->size());
    for (auto _ : state) viewer.view->canvas()->render(&target);
}
BENCHMARK(BM_Paint)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State &state) {
    Viewer viewer;
    viewer.open();
    QPixmap target(viewer.view->canvas()->size());
    QScrollBar *bar = viewer.area->parentWidget()->findChildren<QScrollBar *>().back();
    int step = 0;
    for (auto _ : state) {
        bar->triggerAction(++step % 100 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderToMinimum);
        viewer.view->canvas()->render(&target);
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(pageFile());
    return 0;
}
