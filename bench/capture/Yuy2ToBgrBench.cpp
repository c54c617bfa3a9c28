// YUY2 to 24-bit conversion of a full 2048 x 1536 frame: the reference, the fast paths and,
// where present, libyuv as a peer (YUY2ToARGB, then ARGBToRGB24 row by row).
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
    std::vector<uint8_t> argb(static_cast<size_t>(kWidth) * kHeight * 4);
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        libyuv::YUY2ToARGB(frame().data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, kHeight);
        for (int r = 0; r < kHeight; ++r)
            libyuv::ARGBToRGB24(argb.data() + static_cast<size_t>(kHeight - 1 - r) * kWidth * 4, kWidth * 4,
                                out.data() + static_cast<size_t>(r) * kWidth * 3, kWidth * 3, kWidth, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(libyuvPeer)->Name("Yuy2ToBgr/libyuv_YUY2ToARGB_ARGBToRGB24")->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
