// YUY2 to 24-bit conversion of a full 2048 x 1536 frame: the reference, the fast paths and,
// where present, libyuv as a peer: its row chain, YUY2ToARGB then ARGBToRGB24 per row
// through one row of 32-bit pixels, storing the rows bottom row first as ours do.
// Yuy2ToBgr/selected_vs_libyuv_row_chain runs the two in turn on the same frame, so that a
// changing load weighs on both alike, and reports their CPU times and ratio.
#include <benchmark/benchmark.h>

#include <time.h>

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
BENCHMARK(convert<zel::capture::yuy2ToBgrSsse3>)->Name("Yuy2ToBgr/ssse3")->Unit(benchmark::kMillisecond);
BENCHMARK(convert<zel::capture::yuy2ToBgrAvx2>)->Name("Yuy2ToBgr/avx2")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(convert<zel::capture::yuy2ToBgr>)->Name("Yuy2ToBgr/selected")->Unit(benchmark::kMillisecond);

#ifdef ZEL_HAVE_LIBYUV
void libyuvRowChain(const uint8_t *source, uint8_t *argbRow, uint8_t *out) {
    for (int r = 0; r < kHeight; ++r) {
        libyuv::YUY2ToARGB(source + static_cast<size_t>(kHeight - 1 - r) * kWidth * 2, kWidth * 2, argbRow, kWidth * 4,
                           kWidth, 1);
        libyuv::ARGBToRGB24(argbRow, kWidth * 4, out + static_cast<size_t>(r) * kWidth * 3, kWidth * 3, kWidth, 1);
    }
}

void libyuvPeer(benchmark::State &state) {
    std::vector<uint8_t> argbRow(static_cast<size_t>(kWidth) * 4);
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        libyuvRowChain(frame().data(), argbRow.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(libyuvPeer)->Name("Yuy2ToBgr/libyuv_row_chain")->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The selected path and the row chain in turn, each into its own frame-sized buffer.
void selectedVsRowChain(benchmark::State &state) {
    std::vector<uint8_t> argbRow(static_cast<size_t>(kWidth) * 4);
    std::vector<uint8_t> ours(static_cast<size_t>(kWidth) * kHeight * 3), peers(ours.size());
    double oursSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        zel::capture::yuy2ToBgr(kWidth, kHeight, frame().data(), ours.data());
        benchmark::DoNotOptimize(ours.data());
        const double t1 = threadSeconds();
        libyuvRowChain(frame().data(), argbRow.data(), peers.data());
        benchmark::DoNotOptimize(peers.data());
        oursSeconds += t1 - t0;
        peerSeconds += threadSeconds() - t1;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["peer_ms"] = peerSeconds / n * 1e3;
    state.counters["ratio"] = oursSeconds / peerSeconds;
}
BENCHMARK(selectedVsRowChain)
    ->Name("Yuy2ToBgr/selected_vs_libyuv_row_chain")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
#endif

}  // namespace

BENCHMARK_MAIN();
