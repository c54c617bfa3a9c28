// Quarter turns of full 2048 x 1536 frames, 24-bit and YUY2, as the preview does them.
#include <benchmark/benchmark.h>

#include <random>

#include "capture/DibImage.h"

namespace {

using zel::capture::DibImage;

DibImage frame(int bits) {
    const size_t bytes = DibImage::stride(2048, bits) * 1536;
    auto data = std::make_unique_for_overwrite<uint8_t[]>(bytes);
    std::mt19937 rng(7);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(rng());
    return DibImage(2048, 1536, bits, std::move(data));
}

void turn(benchmark::State &state) {
    DibImage image = frame(static_cast<int>(state.range(0)));
    const int angle = static_cast<int>(state.range(1));
    for (auto _ : state) {
        image.turn(angle);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(turn)->ArgNames({"bits", "angle"})->ArgsProduct({{24, 16}, {90, 180, 270}})->Unit(benchmark::kMillisecond);

void cutOut(benchmark::State &state) {
    const DibImage image = frame(24);
    for (auto _ : state) {
        DibImage cut = image.cutOut(100, 100, 1900, 1400);
        benchmark::DoNotOptimize(cut.bits());
    }
}
BENCHMARK(cutOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
