#pragma once
// A 24-bit picture written as a baseline JPEG file of a quality (libjpeg), through
// files::AtomicFile: the file is replaced as a whole, and a failed write leaves any old file
// as it was. The rows go to the encoder as they are (blue-green-red), top row first.
#include <string>

#include "platform/image/BgrRows.h"
#include "zel/export.h"

namespace zel::image {

// quality: 1..100 as libjpeg takes it. False when the file could not be written.
ZEL_PLATFORM_API bool writeJpegFile(const std::string &hostPath, const BgrRows &picture, int quality);

}  // namespace zel::image
