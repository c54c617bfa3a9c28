#pragma once
// BMP files as they are written: the 14-byte file header ("BM", file size, offset of the
// pixels), the information header, the colour table, then the stored rows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/BgrRows.h"
#include "platform/image/BitmapInfoHeader.h"
#include "zel/export.h"

namespace zel::image {

// Bytes of the whole file: headers, a colour table of paletteBytes, the stored rows.
ZEL_PLATFORM_API size_t bmpFileSize(const BitmapInfoHeader &info, size_t paletteBytes);

// Everything of the file before the pixels. palette: 4 bytes per entry (blue, green, red,
// reserved), as many entries as the file is to carry.
ZEL_PLATFORM_API std::vector<uint8_t> bmpFileHead(const BitmapInfoHeader &info, std::span<const uint8_t> palette);

// Creates or replaces the file at a host path as a whole (see AtomicFile) with the
// picture. rows: the picture's rows in stored order, rowBytes apart; rows narrower than the
// stride are padded with zeros. False, with any old file kept, when the file could not be
// created or written.
ZEL_PLATFORM_API bool writeBmpFile(const std::string &hostPath, const BitmapInfoHeader &info,
                                   std::span<const uint8_t> palette, const uint8_t *rows, size_t rowBytes);

// A 24-bit picture in either row order as a BMP file, stored bottom row first with rows
// padded to four bytes, as BMP files usually are; replaced as writeBmpFile does.
ZEL_PLATFORM_API bool writeBgrBmpFile(const std::string &hostPath, const BgrRows &picture);

}  // namespace zel::image
