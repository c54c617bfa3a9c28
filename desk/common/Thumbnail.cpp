/*
 * Builds fixed-size thumbnail images of picture files. makeThumbnail decodes the file by its
 * format code: JPEG through the JPEG thumbnail decoder, other formats through the matching Qt
 * image plugin, and an unknown code gives nothing. renderThumbnail then scales the picture into
 * the cell at the placement computed from the full picture size, on white, with a frame. A null
 * image means no thumbnail.
 */
#include "desk/common/Thumbnail.h"

#include <QImageReader>
#include <QPainter>

#include "desk/common/ImageFormat.h"
#include "desk/common/JpegThumbnailDecoder.h"
#include "desk/common/ThumbnailGeometry.h"
#include "platform/files/PathMapper.h"

namespace zel::desk {

namespace {

// The Qt image plugin for a format code other than JPEG; empty when none stands for it.
const char *qtFormatName(int formatCode) {
    switch (formatCode) {
    case kFormatBmp: return "bmp";
    case kFormatGif: return "gif";
    case kFormatJpeg: return "jpeg";
    case kFormatPng: return "png";
    case kFormatIco: return "ico";
    case kFormatTiff: return "tiff";
    case kFormatTga: return "tga";
    case kFormatWbmp: return "wbmp";
    case kFormatJp2:
    case kFormatJpc: return "jp2";
    case kFormatPnm: return "ppm";
    case kFormatMng: return "mng";
    default: return "";  // pcx, wmf/emf, pgx, ras: no Qt decoder stands for them
    }
}

// Decodes and records the picture's own size, which the placement is computed from.
QImage decode(std::string_view path, int formatCode, int &fullWidth, int &fullHeight) {
    if (formatCode == kFormatNone) return {};
    // The JPEG decoder reports the picture's full size itself through the two pointers.
    if (formatCode == kFormatJpeg) return decodeJpegForThumbnail(path, JpegScaling::Auto, &fullWidth, &fullHeight);
    const char *format = qtFormatName(formatCode);
    if (!*format) return {};
    // The script path is mapped to a host path. An empty host path means the file cannot be
    // opened, and no thumbnail is made.
    const files::MappedPath host = files::mapPath(path);
    if (host.host.empty()) return {};
    QImageReader reader(QString::fromStdString(host.host), format);
    // The format code alone chooses the decoder, so a file whose contents are in another format
    // fails to read instead of being decoded as that format.
    reader.setAutoDetectImageFormat(false);  // only the decoder of the file's format code
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const ThumbnailPlacement drawn = thumbnailPlacement(size.width(), size.height());
        // The plugin is asked to decode straight to the drawn size only when that size is smaller
        // in both dimensions. Otherwise the full image is decoded and scaled later.
        if (drawn.width < size.width() && drawn.height < size.height())
            reader.setScaledSize(QSize(drawn.width, drawn.height));
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The size from before scaling is reported, so renderThumbnail computes the same placement as
    // here. The decoded image's size is used only when the reader could not give one.
    fullWidth = size.width() > 0 ? size.width() : image.width();
    fullHeight = size.height() > 0 ? size.height() : image.height();
    return image;
}

}  // namespace

QImage renderThumbnail(const QImage &picture, int fullWidth, int fullHeight) {
    if (picture.isNull() || fullWidth < 1 || fullHeight < 1) return {};
    QImage cell(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    // The placement is computed from the full size. A picture that was already scaled down while
    // decoding is resized to exactly p.width by p.height, whatever its own size is.
    const ThumbnailPlacement p = thumbnailPlacement(fullWidth, fullHeight);
    QPainter painter(&cell);
    if (p.width > 0 && p.height > 0)
        painter.drawImage(QPoint(p.x, p.y),
                          picture.scaled(p.width, p.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setPen(QColor::fromRgb(kThumbnailFrameColour));
    // With a one-pixel pen, a rectangle one pixel smaller than the cell covers the cell's
    // outermost pixels.
    painter.drawRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);
    return cell;
}

QImage makeThumbnail(std::string_view path, int formatCode) {
    int w = 0, h = 0;
    const QImage picture = decode(path, formatCode, w, h);
    if (picture.isNull()) return {};
    return renderThumbnail(picture, w, h);
}

}  // namespace zel::desk
