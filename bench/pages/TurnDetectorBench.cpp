// Turn detection per live frame of 2048 x 1536: the small grey copy of the frame and the
// detector's look at it. A grey frame stands for a raw sensor mosaic, a colour one for
// the UVC camera's 24-bit picture. Goal: at most 1 ms per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "pages/GreyDownscale.h"
#include "pages/TurnDetector.h"
#include "platform/sys/SimdDispatch.h"

namespace {

using namespace zel::pages;

void turnDetection(benchmark::State &state) {
    const int channels = int(state.range(0));
    const zel::ScopedSimdLevel level(zel::SimdLevel(state.range(1)));
    constexpr int width = 2048, height = 1536;
    std::mt19937 random(7);
    // Two frames that alternate, so that the detector sees motion and compares every pixel.
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(size_t(width) * height * size_t(channels)));
    for (auto &frame : frames)
        for (auto &b : frame) b = uint8_t(random());
    TurnDetector detector;
    GreyImage small;
    int64_t n = 0;
    for (auto _ : state) {
        const auto &frame = frames[size_t(n & 1)];
        GreyDownscale::run(frame.data(), width, height, ptrdiff_t(width) * channels, channels, small);
        benchmark::DoNotOptimize(detector.feed(small, std::chrono::milliseconds(n * 66)));
        ++n;
    }
    state.SetLabel(zel::simdLevelName(zel::simdLevel()));
}
BENCHMARK(turnDetection)
    ->ArgsProduct({{1, 3}, {int(zel::SimdLevel::Scalar), int(zel::SimdLevel::Sse2)}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
