#pragma once
// libjpeg's error handling for one encoder or decoder. libjpeg ends the process on a fatal
// error unless its error exit leaves by a jump; the guard keeps the message and jumps back
// to where the caller called setjmp(guard.jump). Code between that setjmp and the jump may
// hold only plain data: the jump runs no destructors.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include "zel/export.h"

namespace zel::image {

struct ZEL_PLATFORM_API JpegErrorGuard {
    enum class Warnings { quiet, printed };

    // The coder's err field takes &manager.
    explicit JpegErrorGuard(Warnings warnings = Warnings::quiet);
    JpegErrorGuard(const JpegErrorGuard &) = delete;
    JpegErrorGuard &operator=(const JpegErrorGuard &) = delete;

    jpeg_error_mgr manager;  // first member: libjpeg hands back this address for the guard
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};  // the fatal error's text, once it has happened
};

}  // namespace zel::image
