// Loading a list of 500 page JPEGs (2048 x 1536) into the image list panel, offscreen: the
// longest time the UI thread is kept from its event loop, from filling the list from the
// folder to the last thumbnail shown. A 1 ms timer ticks on the UI thread throughout; the
// longest gap between its ticks is the longest stall. On a busy machine that gap also holds
// time the thread waited for a processor, so the UI thread's own processor time between
// two ticks is reported beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PageJpeg.h"
#include "desk/common/CThumbListCtrl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const fs::path &pageFolder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("zel-list-bench-" + std::to_string(getpid()));
        fs::create_directories(f);
        zel::desk::bench::writePageJpeg((f / "page000.jpg").string());
        for (int i = 1; i < 500; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "page%03d.jpg", i);
            fs::copy_file(f / "page000.jpg", f / name);
        }
        return f;
    }();
    return folder;
}

void BM_LoadFiveHundredPages(benchmark::State &state) {
    const std::string folder = pageFolder().string() + "/";
    double longestMs = 0, longestCpuMs = 0, loadMs = 0;
    for (auto _ : state) {
        zel::desk::CThumbListCtrl list;
        list.resize(300, 700);
        list.show();
        QEventLoop loop;
        QObject::connect(&list, &zel::desk::CThumbListCtrl::loadingFinished, &loop, &QEventLoop::quit);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        auto last = Clock::now();
        double lastCpu = threadCpuMs();
        double longest = 0, longestCpu = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            const double cpu = threadCpuMs();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        tick.start(1);
        const auto start = Clock::now();
        QTimer::singleShot(0, [&] { list.fillFromFolder(folder); });
        loop.exec();
        loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestMs = std::max(longestMs, longest);
        longestCpuMs = std::max(longestCpuMs, longestCpu);
        if (list.count() != 500) state.SkipWithError("not every page was listed");
    }
    state.counters["longest_ui_stall_ms"] = longestMs;
    state.counters["longest_ui_busy_cpu_ms"] = longestCpuMs;
    state.counters["load_ms"] = loadMs;
}
BENCHMARK(BM_LoadFiveHundredPages)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(pageFolder());
    return 0;
}
