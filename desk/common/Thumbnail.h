#pragma once
// Thumbnail cells of picture files: 100 x 120, white, the picture scaled into its place
// (ThumbnailGeometry), framed in grey. JPEG pictures come from the scaled libjpeg decoder;
// the other formats from Qt's image plugins, each file read only by the decoder of its
// format code. Safe on any thread (QImage only, no pixmaps).
#include <QImage>
#include <string_view>

namespace zel::desk {

// The cell with the picture drawn in it; the picture's own size decides the placement.
QImage renderThumbnail(const QImage &picture, int fullWidth, int fullHeight);

// The cell of a picture file, decoded with the decoder of the format code at a size fit for
// a thumbnail (JPEG at a DCT scale; others at full size unless their decoder scales). Null
// when the code is 0, no installed decoder reads the format, the file is missing or it
// cannot be decoded.
QImage makeThumbnail(std::string_view path, int formatCode);

}  // namespace zel::desk
