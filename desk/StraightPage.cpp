/*
 * Turns one grab into a straightened page file. The BMP image is parsed, the page's corners are
 * sought and the picture is deskewed to them. The result is then written as a JPEG or a BMP.
 */
#include "desk/StraightPage.h"

#include "pages/Deskew.h"
#include "pages/PageFinder.h"
#include "platform/image/BmpReader.h"
#include "platform/image/BmpWriter.h"
#include "platform/image/JpegFileWriter.h"

namespace zel::desk {

namespace {

constexpr int kLargestSide = 2048;

}  // namespace

StraightPageResult writeStraightPage(std::span<const uint8_t> bmpFile, const std::string &hostPath, bool bmp) {
    image::BmpReader grab;
    // A grab that does not parse under the kLargestSide limit, is not 24-bit or has fewer than two
    // rows counts as Failed, and no file is touched.
    if (!grab.parse(bmpFile, kLargestSide) || grab.bitsPerPixel() != 24 || grab.height() < 2)
        return StraightPageResult::Failed;
    const pages::BgrView picture = pages::BgrView::of(grab.bgrRows());
    const auto corners = pages::findPage(picture);
    if (!corners) return StraightPageResult::NoPage;
    const pages::BgrImage page = pages::deskew(picture, *corners);
    const image::BgrRows rows = page.view().rows();
    const bool written =
        bmp ? image::writeBgrBmpFile(hostPath, rows) : image::writeJpegFile(hostPath, rows, kPictureQuality);
    return written ? StraightPageResult::Written : StraightPageResult::Failed;
}

}  // namespace zel::desk
