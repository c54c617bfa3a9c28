/*
 * Sets up a libjpeg error manager. A fatal error formats its message into the guard and longjmps
 * to the guard's jump buffer, so the caller must have set that buffer with setjmp beforehand.
 */
#include "platform/image/JpegErrorGuard.h"

#include <type_traits>

namespace zel::image {

namespace {

// fatal treats libjpeg's error-manager pointer as the guard's address, which needs a
// standard-layout guard.
static_assert(std::is_standard_layout_v<JpegErrorGuard>, "libjpeg's manager pointer must be the guard's");

[[noreturn]] void fatal(j_common_ptr info) {
    auto *guard = reinterpret_cast<JpegErrorGuard *>(info->err);
    (*info->err->format_message)(info, guard->message);
    std::longjmp(guard->jump, 1);
}

void quiet(j_common_ptr) {}

}  // namespace

JpegErrorGuard::JpegErrorGuard(Warnings warnings) {
    jpeg_std_error(&manager);
    manager.error_exit = fatal;
    // Quiet mode discards the messages libjpeg would print.
    if (warnings == Warnings::quiet) manager.output_message = quiet;
}

}  // namespace zel::image
