// Speed of the per-frame calibration and automatic-control work: bad-pixel correction,
// shading application next to a memcpy of the bytes it reads and writes, and one exposure or
// white-balance measurement.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/calib/BadPixelTable.h"
#include "camlib/calib/ShadingTable.h"
#include "camlib/exposure/AutoExposure.h"
#include "camlib/exposure/AutoWhiteBalance.h"

using namespace zel::camlib;

namespace {

constexpr int kW = 2048, kH = 1536;

std::vector<uint8_t> randomBytes(size_t n) {
    std::mt19937 rng(3);
    std::vector<uint8_t> v(n);
    for (auto &b : v) b = uint8_t(rng());
    return v;
}

void BM_CorrectBadPixels(benchmark::State &state) {
    const std::vector<uint8_t> source = randomBytes(size_t(kW) * kH);
    std::vector<uint8_t> mosaic = source;
    std::mt19937 rng(5);
    std::vector<BadPixel> table(CameraDevice::kBadPixelEntries);
    for (auto &e : table) e = {uint16_t(rng() % kW), uint16_t(rng() % kH)};
    for (auto _ : state) {
        state.PauseTiming();
        mosaic = source;  // corrected in place: every iteration gets the same input
        state.ResumeTiming();
        BadPixelTable::correct(mosaic.data(), kW, kH, {}, table.data(), int(table.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CorrectBadPixels)->Unit(benchmark::kMicrosecond);

// Picture and gains in, picture out.
constexpr size_t kPictureBytes = size_t(kW) * kH * 3;

void BM_ApplyShading(benchmark::State &state) {
    const std::vector<uint8_t> source = randomBytes(kPictureBytes);
    std::vector<uint8_t> picture = source;
    std::vector<uint16_t> gains(ShadingTable::kEntries, 70);
    const bool fast = state.range(0) != 0;
#if ZEL_SIMD_X86
    const auto apply = fast ? ShadingTable::applySse2 : ShadingTable::applyReference;
#else
    const auto apply = ShadingTable::applyReference;
#endif
    for (auto _ : state) {
        state.PauseTiming();
        picture = source;  // corrected in place: every iteration gets the same input
        state.ResumeTiming();
        apply(picture.data(), kPictureBytes, gains.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(fast ? "applySse2" : "applyReference (plain reference)");
}
BENCHMARK(BM_ApplyShading)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A memcpy moving as many bytes as the shading step reads (picture and gains).
void BM_MemcpyOfShadingBytes(benchmark::State &state) {
    const size_t bytes = kPictureBytes + ShadingTable::kEntries * sizeof(uint16_t);
    std::vector<uint8_t> from = randomBytes(bytes), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfShadingBytes)->Unit(benchmark::kMicrosecond);

void BM_AutoExposureMeasurement(benchmark::State &state) {
    std::vector<uint8_t> mosaic = randomBytes(size_t(kW) * kH);
    for (auto _ : state) benchmark::DoNotOptimize(AutoExposure::sceneLuma(mosaic.data(), kW, kH));
}
BENCHMARK(BM_AutoExposureMeasurement)->Unit(benchmark::kMicrosecond);

void BM_AutoWhiteBalanceMeasurement(benchmark::State &state) {
    std::vector<uint8_t> picture = randomBytes(kPictureBytes);
    for (auto _ : state) benchmark::DoNotOptimize(AutoWhiteBalance::measure(picture.data(), kW, kH));
}
BENCHMARK(BM_AutoWhiteBalanceMeasurement)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
