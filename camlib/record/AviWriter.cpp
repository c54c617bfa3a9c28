/*
 * Wraps the platform AVI writer as a three-stage recorder. The first appendFrame records the start
 * tick, checks the rate, path and depth, and creates the file. Later frames are written at a
 * sample number taken from the time elapsed since then. A failure through fail stores its message,
 * closes the file and drops to stage 0, after which every frame is refused.
 */
#include "camlib/record/AviWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/files/PathMapper.h"
#include "platform/sys/Clock.h"
#include "platform/video/AviWriter.h"

namespace zel::camlib {

namespace {
void copyText(char (&dst)[260], const char *src) {
    // Text is cut to 259 bytes and always terminated; a null source gives an empty string.
    const size_t n = src ? std::min(std::strlen(src), sizeof dst - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace

AviWriter::AviWriter(const char *path, uint32_t codec, uint32_t rate) : rate_(rate), codec_(codec) {
    copyText(fileName_, path);
    copyText(lastError_, "Method Succeeded");
}

AviWriter::~AviWriter() { release(); }

int32_t AviWriter::fail(const char *text) {
    copyText(lastError_, text);
    // Releasing sets stage 0, so every later appendFrame returns kFailed without touching the
    // file.
    release();
    return kFailed;
}

void AviWriter::release() {
    stage_ = 0;
    file_.reset();  // finishes the file: what was written stays readable
}

int32_t AviWriter::appendFrame(int width, int height, const uint8_t *pixels, int bitsPerPixel) {
    switch (stage_) {
    case 1:
        // The start tick is taken before the file is created, so creation time counts toward the
        // first frame's sample number.
        startTick_ = tickCount();
        // A failed initialise has already gone through fail, so the stage is 0 here.
        if (initialise(width, height, bitsPerPixel) != 0) return kFailed;
        stage_ = 2;
        return writeFrame(pixels);
    case 2: return writeFrame(pixels);
    default: return kFailed;
    }
}

int32_t AviWriter::initialise(int width, int height, int bitsPerPixel) {
    // The rate must be 1 to 1000. Above 1000, the per-frame milliseconds 1000 / rate in writeFrame
    // would be 0.
    if (rate_ == 0 || rate_ > 1000) return fail("Unable to Create Video Stream in the Movie File");
    const files::MappedPath mapped = files::mapPath(fileName_);
    if (mapped.host.empty()) return fail("Unable to Create the Movie File");
    const video::FrameLayout layout =
        bitsPerPixel == 8 ? video::FrameLayout::Grey8BottomUp : video::FrameLayout::Bgr24BottomUp;
    if (bitsPerPixel != 8 && bitsPerPixel != 24) return fail("Unable to Set Video Stream Format");
    std::string why;
    // The frame duration is passed in microseconds: 25 frames per second gives 40000.
    file_ = video::AviWriter::create(mapped.host, width, height, 1'000'000 / rate_, codec_, &why, layout);
    if (file_) return 0;
    // The FFmpeg writer names the step that failed; map it onto the recording's messages.
    if (why.rfind("unsupported codec", 0) == 0 || why.rfind("encoder", 0) == 0 || why.rfind("no encoder", 0) == 0)
        return fail("Unable to Create Compressed Stream: Check your CODEC options");
    if (why.rfind("bad frame size", 0) == 0) return fail("Unable to Set Video Stream Format");
    if (why.rfind("no memory", 0) == 0) return fail("Unable to Allocate Memory on Heap");
    return fail("Unable to Create the Movie File");
}

int32_t AviWriter::writeFrame(const uint8_t *pixels) {
    // The elapsed milliseconds are divided by the whole milliseconds per frame. At rate 25 that is
    // 40 ms, so 130 ms gives sample 3. At rate 30 the step is 33 ms.
    const uint32_t sample = (tickCount() - startTick_) / (1000 / rate_);
    // The file takes one frame per sample: a frame that arrives before the next sample is
    // due is left out rather than failing the recording.
    if (anyWritten_ && sample <= lastSample_) return 0;
    if (!file_->write(pixels, sample)) return fail("Unable to Write Video Stream to the output Movie File");
    lastSample_ = sample;
    anyWritten_ = true;
    return 0;
}

}  // namespace zel::camlib
