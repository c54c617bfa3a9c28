// Conversion, Sharp chain and still path against their peers: OpenCV's Bayer conversion
// and 3x3 Gaussian, and libjpeg-turbo's encoder. Single-threaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "camlib/convert/FrameConverter.h"
#include "camlib/convert/GbrgColourPrepass.h"
#include "camlib/convert/SharpChain.h"
#include "platform/sys/SimdDispatch.h"
#include "camlib/convert/StillInterpolation.h"
#include "camlib/convert/StillModeSteps.h"
#include "camlib/convert/StillSmoothing.h"
#include "tests/camlib/convert/ConvertTestSupport.h"

#ifdef ZEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace zel::camlib;

// A printed page under a lamp: white paper with margins, lines of text (glyphs of random
// strokes, 2 pixels wide, in 14-pixel cells, lines `spacing` pixels apart), light falling
// off to one side, mild sensor noise, sampled through an RGGB mosaic. Lines 40 pixels apart
// of random length make a sparse page; 24 pixels apart and full, a dense one.
std::vector<uint8_t> pageMosaic(int width, int height, int spacing = 40) {
    // A spacing under 40 gives a dense page whose lines all run to nine tenths of the width; the
    // default of 40 gives lines of random length.
    const bool full = spacing < 40;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
    // Lines start a twelfth of the way down and stop once an 18-row glyph would reach the last
    // twelfth; at height 1536 the first line starts at row 128 and the last must start before row
    // 1390.
    for (int top = height / 12; top + 18 < height * 11 / 12; top += spacing) {
        // A random line ends between a tenth of the width and nine tenths of it; at width 2048
        // that is 204 plus a value below 1638.
        const int lineEnd = full ? width * 9 / 10 : width / 10 + static_cast<int>(random() % (width * 8 / 10));
        // Each glyph sits in a 14-pixel cell but draws no further than 10 pixels into it, so a
        // cell is started only while its first 12 pixels fit before the line's end.
        for (int left = width / 10; left + 12 < lineEnd; left += 14) {
            if (random() % 7 == 0) continue;  // a space
            // Each of the low five bits of the random value switches on one 2-pixel-thick stroke,
            // so a glyph has between none and all five strokes.
            const unsigned shape = random();
            auto fill = [&](int x0, int y0, int x1, int y1) {
                for (int y = top + y0; y < top + y1; ++y)
                    for (int x = left + x0; x < left + x1; ++x) ink[static_cast<size_t>(y) * width + x] = 1;
            };
            if (shape & 1) fill(1, 0, 3, 18);     // left stem
            if (shape & 2) fill(8, 4, 10, 18);    // right stem
            if (shape & 4) fill(1, 4, 10, 6);     // top bar
            if (shape & 8) fill(1, 10, 10, 12);   // middle bar
            if (shape & 16) fill(1, 16, 10, 18);  // bottom bar
        }
    }
    std::vector<uint8_t> m(static_cast<size_t>(width) * height);
    const double paper[3] = {205, 200, 190};  // red, green, blue
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // The light falls linearly from 1.0 at the left edge towards 0.7 at the right; at x =
            // 1024 of 2048 it is 0.85.
            const double light = 1.0 - 0.3 * x / width;
            // The site index is 0 at an even row and even column, 3 at an odd row and odd column,
            // and 1 or 2 elsewhere, which picks red, blue or green in RGGB order.
            const int site = 2 * (y & 1) + (x & 1);
            const int colour = site == 0 ? 0 : site == 3 ? 2 : 1;
            // Ink is dark whatever the channel; green paper at x = 1024 comes to 200 × 0.85 = 170
            // before noise with a standard deviation of 2.
            const double v = (ink[i] ? 35.0 : paper[colour]) * light + noise(random);
            // Noise can push a value past either end, so it is clamped to 0..255 before the
            // narrowing cast.
            m[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return m;
}

// The still path's scenes: the sparse page, the dense page and a picture of random bytes.
enum Scene { kPage, kDensePage, kRandom };
// The names are indexed by the Scene values and are used as labels by the still-path and JPEG
// benchmarks.
const char *const kSceneNames[] = {"page", "dense page", "random"};
std::vector<uint8_t> sceneMosaic(int scene, int width, int height) {
    if (scene == kPage) return pageMosaic(width, height);
    if (scene == kDensePage) return pageMosaic(width, height, 24);
    // The random scene has its own seed, so each call returns the same bytes.
    std::mt19937 random(11);
    std::vector<uint8_t> m(static_cast<size_t>(width) * height);
    for (auto &v : m) v = static_cast<uint8_t>(random());
    return m;
}

// The scalar choice forces the plain reference paths; otherwise the level is the lower of what the
// processor supports and the configured cap.
void setLevel(benchmark::State &state, bool scalar) {
    zel::setSimdLevel(scalar ? zel::SimdLevel::Scalar : std::min(zel::processorSimdLevel(), zel::simdLevelCap()));
    state.SetLabel(scalar ? "plain references (SimdLevel::Scalar)" : "fast");
}

// Arguments are width, height and a flag; a nonzero third argument times the plain references.
void BM_ConvertRgb(benchmark::State &state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    setLevel(state, state.range(2) != 0);
    const auto source = pageMosaic(width, height);
    auto mosaic = source;
    // The picture holds height + 2 rows of 3 bytes per pixel; at 2048 x 1536 that is 3 × 1538 ×
    // 2048 = 9,449,472 bytes.
    std::vector<uint8_t> picture(3 * static_cast<size_t>(height + 2) * width);
    test::OwnedSharpPlanes planes(width, height);
    const FrameConverter converter(MosaicPhase::Rggb);
    for (auto _ : state) {
        state.PauseTiming();
        mosaic = source;  // pre-passes change the mosaic in place: every iteration gets the same input
        state.ResumeTiming();
        converter.convertFrame(width, height, picture.data(), mosaic.data(), 16, 0, 0, planes.view);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_ConvertRgb)
    ->Args({2048, 1536, 0})
    ->Args({2592, 1944, 0})
    ->Args({2048, 1536, 1})
    ->Unit(benchmark::kMillisecond);

// The floor of colour mode 0: a copy of as many bytes as its 24-bit picture has.
void BM_PeerMemcpy(benchmark::State &state) {
    // Three bytes per pixel; at 2048 x 1536 the copy moves 9,437,184 bytes.
    const size_t bytes = 3 * static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // ClobberMemory makes the copy's writes count as observable, so the compiler cannot drop
        // the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PeerMemcpy)->Args({2048, 1536})->Unit(benchmark::kMillisecond);

// Every colour mode and flip mode of the RGGB class at 2048x1536 (fast paths).
void BM_ConvertModes(benchmark::State &state) {
    const int width = 2048, height = 1536;
    const int colourMode = static_cast<int>(state.range(0)), flipMode = static_cast<int>(state.range(1));
    setLevel(state, false);
    const auto source = pageMosaic(width, height);
    auto mosaic = source;
    std::vector<uint8_t> picture(3 * static_cast<size_t>(height + 2) * width);
    test::OwnedSharpPlanes planes(width, height);
    const FrameConverter converter(MosaicPhase::Rggb);
    for (auto _ : state) {
        state.PauseTiming();
        mosaic = source;
        state.ResumeTiming();
        converter.convertFrame(width, height, picture.data(), mosaic.data(), 20, colourMode, flipMode, planes.view);
        benchmark::DoNotOptimize(picture.data());
    }
}
// The product registers 5 colour modes times 4 flip modes, 20 runs in all.
BENCHMARK(BM_ConvertModes)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// The GBRG colour pre-pass alone at 2048x1536, contrast 29 (bright greens clamp), fast
// paths and plain reference.
void BM_GbrgColourPrepass(benchmark::State &state) {
    const int width = 2048, height = 1536;
    // Argument 0 times the fast paths and 1 the plain references.
    setLevel(state, state.range(0) != 0);
    const auto source = pageMosaic(width, height);
    auto mosaic = source;
    for (auto _ : state) {
        state.PauseTiming();
        mosaic = source;
        state.ResumeTiming();
        gbrgColourPrepass(mosaic.data(), width, height, 29);
        benchmark::DoNotOptimize(mosaic.data());
    }
}
// Both levels are registered, fast first, so the two results sit next to each other.
BENCHMARK(BM_GbrgColourPrepass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The colour and flip modes of a still picture after its conversion: flip 3 (mirror and
// upside down), then luma grey, on a 2048x1536 picture.
void BM_StillModeSteps(benchmark::State &state) {
    const int width = 2048, height = 1536;
    std::vector<uint8_t> picture(3 * static_cast<size_t>(width) * height);
    std::mt19937 random(5);
    for (auto &b : picture) b = static_cast<uint8_t>(random());
    for (auto _ : state) {
        // The picture is not restored between iterations, so every iteration after the first works
        // on the previous iteration's output; both steps are inside the timing.
        flipStill(picture.data(), width, height, 3);
        greyStill(picture.data(), width, height);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_StillModeSteps)->Unit(benchmark::kMillisecond);

void BM_SharpChain(benchmark::State &state) {
    const int width = 2048, height = 1536;
    setLevel(state, state.range(0) != 0);
    auto mosaic = pageMosaic(width, height);
    std::vector<uint8_t> picture(3 * static_cast<size_t>(height + 2) * width);
    test::OwnedSharpPlanes planes(width, height);
    // The conversion runs once, outside the loop, so only the sharp chain is timed; the saved copy
    // restores its input on each iteration because the chain works in place.
    FrameConverter(MosaicPhase::Rggb).toRgb(width, height, picture.data(), mosaic.data(), 16);
    const auto converted = picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = converted;
        state.ResumeTiming();
        sharpChain(picture.data(), width, height, planes.view);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_SharpChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StillPath(benchmark::State &state) {
    const int width = 2048, height = 1536;
    setLevel(state, state.range(1) != 0);
    // This label replaces the one setLevel wrote, adding the scene name in front of the level.
    state.SetLabel(std::string(kSceneNames[state.range(0)]) + ", " +
                   (state.range(1) != 0 ? "plain references (SimdLevel::Scalar)" : "fast"));
    const auto source = sceneMosaic(int(state.range(0)), width, height);
    std::vector<uint8_t> picture(3 * static_cast<size_t>(height + 2) * width);
    // The weights come from the test support's range tables and are handed to the interpolation as
    // a plain pointer.
    const test::RangeTables tables;
    const int32_t *weights = tables.weightsInt.data();
    const FrameConverter converter(MosaicPhase::Rggb);
    {
        // Share of the pixels the edge gate refines.
        auto mosaic = source;
        // The plain copy receives the unrefined conversion, and the picture receives the
        // interpolated one, so the two can be compared pixel by pixel.
        auto plain = picture;
        converter.convertStill(width, height, plain.data(), mosaic.data(), 16);
        stillInterpolate(converter, width, height, picture.data(), mosaic.data(), 16, weights);
        size_t changed = 0;
        // A pixel counts as refined when any of its three bytes differs; 314,573 changed pixels
        // out of 3,145,728 would give a counter of 0.1.
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
            changed += !std::equal(&plain[3 * i], &plain[3 * i + 3], &picture[3 * i]);
        state.counters["refined"] = static_cast<double>(changed) / (static_cast<double>(width) * height);
    }
    auto mosaic = source;
    for (auto _ : state) {
        state.PauseTiming();
        // The mosaic is restored before every timed pass, outside the timing, so every iteration
        // starts from the same input.
        mosaic = source;
        state.ResumeTiming();
        stillInterpolate(converter, width, height, picture.data(), mosaic.data(), 16, weights);
        // Smoothing is timed together with the interpolation, as one still path.
        stillSmooth(picture.data(), width, height);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_StillPath)
    ->ArgNames({"scene", "scalar"})
    ->ArgsProduct({{kPage, kDensePage, kRandom}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The still picture of each scene, encoded as the still writer does: RGB, quality 80.
void BM_PeerJpegEncode(benchmark::State &state) {
    const int width = 2048, height = 1536;
    state.SetLabel(kSceneNames[state.range(0)]);
    auto mosaic = sceneMosaic(int(state.range(0)), width, height);
    std::vector<uint8_t> picture(3 * static_cast<size_t>(height + 2) * width);
    // The still is converted once, outside the loop, so every iteration encodes the same picture.
    FrameConverter(MosaicPhase::Rggb).convertStill(width, height, picture.data(), mosaic.data(), 16);
    for (auto _ : state) {
        // A fresh compressor is set up and torn down on each iteration, so its setup cost is part
        // of the time.
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char *out = nullptr;
        unsigned long outBytes = 0;
        // jpeg_mem_dest grows its own output buffer with malloc, which is why out is released with
        // free after the compressor is destroyed.
        jpeg_mem_dest(&info, &out, &outBytes);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 80, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // Rows are 3 × width bytes apart, starting from the top; the loop stops at
            // image_height, so the picture's two extra rows are never read.
            JSAMPROW row = picture.data() + static_cast<size_t>(info.next_scanline) * 3 * width;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        benchmark::DoNotOptimize(outBytes);
        std::free(out);
    }
}
BENCHMARK(BM_PeerJpegEncode)
    ->ArgName("scene")
    ->Arg(kPage)
    ->Arg(kDensePage)
    ->Arg(kRandom)
    ->Unit(benchmark::kMillisecond);

#ifdef ZEL_HAVE_OPENCV
void BM_PeerOpenCvBayer(benchmark::State &state) {
    // OpenCV is held to one thread so that it compares with this library's single-threaded paths.
    cv::setNumThreads(1);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto mosaic = pageMosaic(width, height);
    // This Mat wraps the mosaic's memory without copying it.
    const cv::Mat raw(height, width, CV_8UC1, mosaic.data());
    cv::Mat bgr(height, width, CV_8UC3);
    for (auto _ : state) {
        // The destination is allocated before the loop with the matching size and type, so
        // cvtColor writes into it in place.
        cv::cvtColor(raw, bgr, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(bgr.data);
    }
}
BENCHMARK(BM_PeerOpenCvBayer)->Args({2048, 1536})->Args({2592, 1944})->Unit(benchmark::kMillisecond);

void BM_PeerOpenCvGaussian3Planes(benchmark::State &state) {
    cv::setNumThreads(1);
    const int width = 2048, height = 1536;
    std::vector<cv::Mat> planes, smoothed(3);
    auto mosaic = pageMosaic(width, height);
    // All three planes view the same mosaic buffer, so the same data is blurred three times, once
    // per plane.
    for (int c = 0; c < 3; ++c) planes.emplace_back(height, width, CV_8UC1, mosaic.data());
    for (auto &s : smoothed) s.create(height, width, CV_8UC1);
    for (auto _ : state) {
        // A sigma of 0 lets OpenCV derive the sigma from the 3x3 kernel size.
        for (int c = 0; c < 3; ++c) cv::GaussianBlur(planes[c], smoothed[c], cv::Size(3, 3), 0);
        benchmark::DoNotOptimize(smoothed[2].data);
    }
}
BENCHMARK(BM_PeerOpenCvGaussian3Planes)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// BENCHMARK_MAIN supplies the main function, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
