// Quarter turns of full 2048 x 1536 frames, 24-bit and YUY2, as the preview does them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "capture/DibImage.h"

namespace {

using zel::capture::DibImage;

std::vector<uint8_t> framePixels(int bits) {
    std::vector<uint8_t> pixels(DibImage::stride(2048, bits) * 1536);
    std::mt19937 rng(7);
    for (auto &p : pixels) p = static_cast<uint8_t>(rng());
    return pixels;
}

DibImage frame(const std::vector<uint8_t> &pixels, int bits) {
    auto data = std::make_unique_for_overwrite<uint8_t[]>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), data.get());
    return DibImage(2048, 1536, bits, std::move(data));
}

void turn(benchmark::State &state) {
    const int bits = static_cast<int>(state.range(0)), angle = static_cast<int>(state.range(1));
    const std::vector<uint8_t> pixels = framePixels(bits);
    DibImage image;
    for (auto _ : state) {
        state.PauseTiming();
        // Turned in place: every iteration turns the same frame, in the storage the image
        // keeps as the preview's working frame does.
        image.reshape(2048, 1536, bits);
        std::copy(pixels.begin(), pixels.end(), image.bits());
        state.ResumeTiming();
        image.turn(angle);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(turn)->ArgNames({"bits", "angle"})->ArgsProduct({{24, 16}, {90, 180, 270}})->Unit(benchmark::kMillisecond);

void cutOut(benchmark::State &state) {
    const DibImage image = frame(framePixels(24), 24);
    for (auto _ : state) {
        DibImage cut = image.cutOut(100, 100, 1900, 1400);
        benchmark::DoNotOptimize(cut.bits());
    }
}
BENCHMARK(cutOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
