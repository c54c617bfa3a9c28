/*
 * Makes the picture that a --deskew command stores and writes it to disk. straightPageOr returns
 * the deskewed page when findPage yields corners, and otherwise returns a packed copy of the view.
 * writePicture hands the rows to the BMP or the JPEG writer.
 */
#include "tools/zelcam/PageOutput.h"

#include <cstring>
#include <ostream>
#include <vector>

#include "pages/Deskew.h"
#include "pages/PageFinder.h"
#include "platform/image/BmpWriter.h"
#include "platform/image/JpegFileWriter.h"

namespace zel::tools {

pages::BgrImage straightPageOr(const pages::BgrView &picture, const char *command, const OutputPath &name,
                               const char *whole, std::ostream &err) {
    if (const auto corners = pages::findPage(picture)) return pages::deskew(picture, *corners);
    err << "zelcam " << command << ": no page found on the desk in " << name.given << "; storing " << whole << "\n";
    pages::BgrImage copy{picture.width, picture.height,
                         std::vector<uint8_t>(size_t(picture.width) * picture.height * 3)};
    // Copies each row through row(y) into a buffer of exactly width*3 bytes per row.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&copy.pixels[size_t(y) * picture.width * 3], picture.row(y), size_t(picture.width) * 3);
    return copy;
}

bool writePicture(const pages::BgrView &picture, const OutputPath &file, bool bmp, int quality) {
    // A name that did not map fails without calling either writer.
    if (file.host.empty()) return false;
    return bmp ? image::writeBgrBmpFile(file.host, picture.rows())
               : image::writeJpegFile(file.host, picture.rows(), quality);
}

}  // namespace zel::tools
