#pragma once
// Thumbnail cells of picture files: 100 x 120, white, the picture scaled into its place
// (ThumbnailGeometry), framed in grey. JPEG pictures come from the scaled libjpeg decoder;
// the other formats from Qt's image plugins, each file read only by the decoder of its
// format code. Safe on any thread (QImage only, no pixmaps).
#include <QImage>
#include <string_view>

namespace zel::desk {

// The picture of a file decoded with the decoder of the format code, at a size fit for a
// thumbnail (at least the drawn size, JPEG at a DCT scale; others at full size unless their
// decoder scales). Null when the code is 0, no installed decoder reads the format, the file
// is missing or it cannot be decoded.
QImage decodeForThumbnail(std::string_view path, int formatCode);

// The cell with the picture drawn in it; the picture's own size decides the placement.
QImage renderThumbnail(const QImage &picture, int fullWidth, int fullHeight);

// Both steps; null when the file gets no thumbnail.
QImage makeThumbnail(std::string_view path, int formatCode);

// The Qt image plugin name for a format code other than JPEG; empty when none stands for it.
const char *qtFormatName(int formatCode);

}  // namespace zel::desk
