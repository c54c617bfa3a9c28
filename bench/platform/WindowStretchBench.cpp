// Stretch-drawing a full camera picture (2048 x 1536) into a 1024 x 768 preview, the job
// of every preview frame. Goal: at most 2 ms for 24-bit on one core.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/window/Stretch.h"
#include "zel/window.h"

using namespace zel::win;

namespace {

constexpr int kSrcW = 2048, kSrcH = 1536, kDstW = 1024, kDstH = 768;

struct Setup {
    explicit Setup(int bits)
        : stride((kSrcW * bits + 31) / 32 * 4), bytes(stride * kSrcH), palette(256), out(kDstW * kDstH) {
        std::mt19937 random(3);
        for (auto &b : bytes) b = static_cast<uint8_t>(random());
        // Entry i is opaque grey, with alpha FF and i in each of the three low bytes: i = 0x80
        // gives 0xFF808080.
        for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
        picture = Picture{bytes.data(), kSrcW, kSrcH, true, bits, stride, palette.data()};
    }
    size_t stride;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> out;
    Picture picture;
};

template <void (*Fn)(const Picture &, const RECT &, Surface &, const RECT &, const RECT &)>
void BM_Stretch(benchmark::State &state) {
    Setup s(static_cast<int>(state.range(0)));
    Surface surface{s.out.data(), kDstW, kDstH};
    const RECT src{0, 0, kSrcW, kSrcH}, dest{0, 0, kDstW, kDstH};
    for (auto _ : state) {
        Fn(s.picture, src, surface, dest, dest);
        benchmark::DoNotOptimize(s.out.data());
        // Together with DoNotOptimize, this keeps the compiler from dropping the writes into the
        // output between iterations.
        benchmark::ClobberMemory();
    }
    // Items are destination pixels, 786,432 per iteration.
    state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
}
#if ZEL_SIMD_X86
// The fast variant is registered only where ZEL_SIMD_X86 is set; each variant runs at 24 and at 8
// bits.
BENCHMARK(BM_Stretch<stretchSse2>)->Name("StretchFast")->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Stretch<stretchReference>)->Name("StretchScalar")->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

// Through a device context into a window, with its lock and header checks.
void BM_StretchDibIntoWindow(benchmark::State &state) {
    Setup s(24);
    HWND window = zel_create_window(kDstW, kDstH);
    HDC dc = zel_get_dc(window);
    // A positive height marks a bottom-up bitmap, and compression 0 means uncompressed rows; the
    // image size is the padded buffer's size.
    BITMAPINFOHEADER h{40, kSrcW, kSrcH, 1, 24, 0, static_cast<DWORD>(s.bytes.size()), 0, 0, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zel_stretch_dib(dc, 0, 0, kDstW, kDstH, 0, 0, kSrcW, kSrcH, s.bytes.data(), &h, nullptr));
    // The context is released before its window is destroyed.
    zel_release_dc(window, dc);
    zel_destroy_window(window);
}
BENCHMARK(BM_StretchDibIntoWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
