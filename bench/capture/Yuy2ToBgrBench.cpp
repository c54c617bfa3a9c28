// YUY2 to 24-bit conversion of a full 2048 x 1536 frame: the reference, the fast paths and,
// where present, libyuv as a peer: its row chain, YUY2ToARGB then ARGBToRGB24 per row
// through one row of 32-bit pixels, storing the rows bottom row first as ours do.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "capture/Yuy2ToBgr.h"

#ifdef ZEL_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

constexpr int kWidth = 2048, kHeight = 1536;

const std::vector<uint8_t> &frame() {
    static const std::vector<uint8_t> f = [] {
        std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kHeight * 2);
        std::mt19937 rng(42);
        for (auto &b : v) b = static_cast<uint8_t>(rng());
        return v;
    }();
    return f;
}

template <void (*Convert)(int, int, const uint8_t *, uint8_t *)>
void convert(benchmark::State &state) {
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        Convert(kWidth, kHeight, frame().data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(convert<zel::capture::yuy2ToBgrReference>)->Name("Yuy2ToBgr/reference")->Unit(benchmark::kMillisecond);
#if ZEL_SIMD_X86
BENCHMARK(convert<zel::capture::yuy2ToBgrSse2>)->Name("Yuy2ToBgr/sse2")->Unit(benchmark::kMillisecond);
BENCHMARK(convert<zel::capture::yuy2ToBgrAvx2>)->Name("Yuy2ToBgr/avx2")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(convert<zel::capture::yuy2ToBgr>)->Name("Yuy2ToBgr/selected")->Unit(benchmark::kMillisecond);

#ifdef ZEL_HAVE_LIBYUV
void libyuvPeer(benchmark::State &state) {
    std::vector<uint8_t> argbRow(static_cast<size_t>(kWidth) * 4);
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        for (int r = 0; r < kHeight; ++r) {
            libyuv::YUY2ToARGB(frame().data() + static_cast<size_t>(kHeight - 1 - r) * kWidth * 2, kWidth * 2,
                               argbRow.data(), kWidth * 4, kWidth, 1);
            libyuv::ARGBToRGB24(argbRow.data(), kWidth * 4, out.data() + static_cast<size_t>(r) * kWidth * 3,
                                kWidth * 3, kWidth, 1);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(libyuvPeer)->Name("Yuy2ToBgr/libyuv_row_chain")->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
