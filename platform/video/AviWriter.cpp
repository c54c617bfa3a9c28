#include "platform/video/AviWriter.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/dl/DynamicLibrary.h"
#include "platform/files/AtomicFile.h"

namespace zel::video {

namespace {

// The recording library beside this library (or where the loader's rules find it), loaded
// by the first recording and never unloaded: writers may outlive every static object, and
// FFmpeg's own state stays with its libraries.
CreateAviEncoder encoderFactory(std::string *error) {
    static std::once_flag once;
    static const dl::DynamicLibrary *library = nullptr;
    static CreateAviEncoder factory = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        Dl_info self{};
        std::string folder;
        if (dladdr(reinterpret_cast<void *>(&encoderFactory), &self) && self.dli_fname) {
            folder = self.dli_fname;
            folder.erase(folder.find_last_of('/') + 1);
        }
        std::unique_ptr<dl::DynamicLibrary> loaded = dl::DynamicLibrary::load(folder + "libzelrecording.so", &failure);
        if (!loaded) loaded = dl::DynamicLibrary::load("zelrecording", &failure);
        library = loaded.release();
        if (library) factory = library->function<CreateAviEncoder>("zel_create_avi_encoder", &failure);
        if (!factory) failure = "no recording support: " + failure;
    });
    if (!factory && error) *error = failure;
    return factory;
}

}  // namespace

AviWriter::AviWriter(std::unique_ptr<files::AtomicFile> file, std::unique_ptr<AviEncoder> encoder)
    : file_(std::move(file)), encoder_(std::move(encoder)) {}

AviWriter::~AviWriter() { finish(); }

std::unique_ptr<AviWriter> AviWriter::create(const std::string &hostPath, int width, int height,
                                             uint32_t microsecondsPerFrame, uint32_t fourcc, std::string *error,
                                             FrameLayout layout) {
    const CreateAviEncoder factory = encoderFactory(error);
    if (!factory) return nullptr;
    // The recording replaces the file as a whole once finished: the encoder writes into the
    // temporary file, which exists already.
    auto file = std::make_unique<files::AtomicFile>(hostPath);
    if (!file->status()) {
        if (error) *error = "cannot create the file: " + file->status().message;
        return nullptr;
    }
    std::unique_ptr<AviEncoder> encoder(
        factory(file->temporaryPath(), width, height, microsecondsPerFrame, fourcc, layout, error));
    if (!encoder) return nullptr;
    return std::unique_ptr<AviWriter>(new AviWriter(std::move(file), std::move(encoder)));
}

bool AviWriter::write(const uint8_t *frame, int64_t index) { return encoder_->write(frame, index); }

int64_t AviWriter::framesWritten() const { return encoder_->framesWritten(); }

bool AviWriter::finish() {
    if (!file_) return false;
    // A recording that could not be written whole leaves the old file and no temporary.
    const bool ok = encoder_->finish() && file_->commit().ok();
    file_.reset();
    return ok;
}

}  // namespace zel::video
