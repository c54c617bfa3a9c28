// The thumbnail of a 2048 x 1536 page JPEG (DCT-scaled decode, scaling, the cell) against a
// full-size libjpeg-turbo decode of the same file, and the full-size reference thumbnail.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "PageJpeg.h"
#include "desk/common/ImageFormat.h"
#include "desk/common/JpegThumbnailDecoder.h"
#include "desk/common/Thumbnail.h"

namespace {

// Writes the page once per process, on first use, under a name holding the process id. Later calls
// return the same path, so the timed loops only read the file.
const std::string &pageFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("zel-thumb-bench-" + std::to_string(getpid()) + ".jpg"))
                .string();
        zel::desk::bench::writePageJpeg(p);
        return p;
    }();
    return path;
}

// Baseline: the whole file decoded at full size with no DCT scaling.
void BM_FullDecode(benchmark::State &state) {
    for (auto _ : state) {
        QImage image = zel::desk::decodeJpegForThumbnail(pageFile(), zel::desk::JpegScaling::Full);
        // Keeps the decoded pixels from being treated as unused.
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State &state) {
    for (auto _ : state) {
        QImage cell = zel::desk::makeThumbnail(pageFile(), zel::desk::kFormatJpeg);
        benchmark::DoNotOptimize(cell.constBits());
    }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);

// Reference thumbnail: a full decode, then the 2048 x 1536 image scaled in renderThumbnail. The
// gap to BM_Thumbnail is what the scaled decode saves.
void BM_ThumbnailFromFullDecode(benchmark::State &state) {
    for (auto _ : state) {
        QImage full = zel::desk::decodeJpegForThumbnail(pageFile(), zel::desk::JpegScaling::Full);
        QImage cell = zel::desk::renderThumbnail(full, full.width(), full.height());
        benchmark::DoNotOptimize(cell.constBits());
    }
}
BENCHMARK(BM_ThumbnailFromFullDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark ran, this call writes the file first and then removes it.
    std::filesystem::remove(pageFile());
    return 0;
}
