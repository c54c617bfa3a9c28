// A PDF document of 100 page pictures (2048 x 1536 JPEG files) beside the least any writer
// of such a document does: reading the same files and writing their bytes into one file,
// through the same whole-file writer (temporary, flush to disk, rename). The document may
// take at most 1.2 times the copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pages/FileBytes.h"
#include "pages/PdfDocument.h"
#include "platform/files/AtomicFile.h"
#include "tests/pages/PageFixtures.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr int kPages = 100;

struct Pages {
    zel::test::ScratchDir scratch;
    std::vector<std::string> paths;
    size_t bytes = 0;
    Pages() {
        // Four different pictures in turn, so that not every page is the same bytes.
        std::vector<std::vector<uint8_t>> pictures;
        for (int k = 0; k < 4; ++k) pictures.push_back(zel::test::makeJpeg(2048 - 16 * k, 1536, 3));
        for (int i = 0; i < kPages; ++i) {
            paths.push_back(scratch / ("page-" + std::to_string(i) + ".jpg"));
            zel::test::writeBytes(paths.back(), pictures[size_t(i % 4)]);
            bytes += pictures[size_t(i % 4)].size();
        }
    }
};

Pages &pages() {
    static Pages p;
    return p;
}

void BM_CopyJpegBytes(benchmark::State &state) {
    Pages &p = pages();
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        zel::files::AtomicFile file(p.scratch / "copy.bin");
        for (const std::string &path : p.paths) {
            if (!zel::pages::readFileBytes(path, buffer)) state.SkipWithError("read failed");
            file.write(buffer);
        }
        if (!file.commit()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}
BENCHMARK(BM_CopyJpegBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfDocument(benchmark::State &state) {
    Pages &p = pages();
    for (auto _ : state) {
        zel::pages::PdfDocument document;
        for (const std::string &path : p.paths) document.addPage(path);
        if (!document.save(p.scratch / "book.pdf")) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}
BENCHMARK(BM_PdfDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
