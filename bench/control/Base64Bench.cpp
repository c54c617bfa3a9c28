// Base64 of a 2 MiB page file: the control's encoder (the path in use, and the plain
// reference) against OpenSSL's EVP_EncodeBlock, which also writes one line without breaks.
// Goal: the control's encoder takes at most 0.3x the time of OpenSSL's. Also the UTF-16
// form an event's string takes (twice the bytes written), for the record.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "control/Base64Encoder.h"

namespace {

constexpr size_t kSize = 2 * 1024 * 1024;

const std::vector<uint8_t> &input() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kSize);
        std::mt19937 random(7);
        for (uint8_t &x : b) x = static_cast<uint8_t>(random());
        return b;
    }();
    return bytes;
}

template <class Char>
void run(benchmark::State &state, void (*encode)(const uint8_t *, size_t, Char *)) {
    const std::vector<uint8_t> &in = input();
    std::vector<Char> out(zel::control::base64Length(in.size()) + 1);
    for (auto _ : state) {
        encode(in.data(), in.size(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_Control(benchmark::State &state) { run<char>(state, zel::control::encodeBase64); }
void BM_ControlReference(benchmark::State &state) { run(state, zel::control::encodeBase64Reference); }
void BM_ControlUtf16(benchmark::State &state) { run(state, zel::control::encodeBase64Utf16); }
void BM_ControlUtf16Reference(benchmark::State &state) { run(state, zel::control::encodeBase64Utf16Reference); }
void BM_OpenSsl(benchmark::State &state) {
    run<char>(state, [](const uint8_t *in, size_t size, char *out) {
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out), in, static_cast<int>(size));
    });
}

}  // namespace

BENCHMARK(BM_OpenSsl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Control)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlUtf16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlUtf16Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
