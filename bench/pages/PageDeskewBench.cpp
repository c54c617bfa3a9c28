// Finding the page on a 2048 x 1536 desk picture and cutting it out straight, the way a
// still with --deskew runs it; the goal is at most 30 ms for both together.
#include <benchmark/benchmark.h>

#include "pages/Deskew.h"
#include "pages/PageFinder.h"
#include "tests/pages/DrawnDesk.h"

namespace {

using namespace zel::pages;

constexpr int kWidth = 2048, kHeight = 1536;

const BgrImage &desk() {
    static const BgrImage picture =
        testing::onDesk(testing::sheet(1000, 1330), kWidth, kHeight, testing::turned(kWidth, kHeight, 1000, 1330, 10));
    return picture;
}

void findAndDeskew(benchmark::State &state) {
    const RowOrder order = state.range(0) ? RowOrder::BottomUp : RowOrder::TopDown;
    const std::vector<uint8_t> rows = testing::storedRows(desk(), order);
    const BgrView view = testing::viewOf(rows, kWidth, kHeight, order);
    for (auto _ : state) {
        const auto corners = findPage(view);
        if (!corners) {
            state.SkipWithError("no page found");
            break;
        }
        benchmark::DoNotOptimize(deskew(view, *corners).pixels.data());
    }
}
BENCHMARK(findAndDeskew)->ArgName("bottomUp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void findOnly(benchmark::State &state) {
    const BgrView view = desk().view();
    for (auto _ : state) benchmark::DoNotOptimize(findPage(view));
}
BENCHMARK(findOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
