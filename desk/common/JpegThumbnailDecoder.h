#pragma once
// JPEG pictures for thumbnails through libjpeg-turbo. The fast path lets the decoder scale
// in the DCT (1/8, 1/4 or 1/2, the smallest whose output still covers the size the picture
// is drawn at in its cell), so a page is never decoded at full size; the plain reference
// decodes at full size. ZEL_SCALAR=1 selects the reference.
#include <QImage>
#include <string_view>

namespace zel::desk {

enum class JpegScaling { Auto, DctScaled, Full };

// The decoded picture in QImage::Format_RGB32, or a null image when the file is missing or
// is not a JPEG picture libjpeg can decode. *fullWidth / *fullHeight get the picture's own
// size when given.
QImage decodeJpegForThumbnail(std::string_view path, JpegScaling scaling = JpegScaling::Auto, int *fullWidth = nullptr,
                              int *fullHeight = nullptr);

// The DCT scale denominator (8, 4, 2 or 1) for a picture of width x height: the largest
// whose scaled size still covers the drawn size of the thumbnail.
int jpegThumbnailDenominator(int width, int height);

}  // namespace zel::desk
