#pragma once
// --deskew: the page found on the desk, cut out straight, stored in place of the whole
// picture; the whole picture (or the selection) when the picture shows no page.
#include <iosfwd>

#include "pages/BgrPicture.h"
#include "tools/zelcam/OutputPath.h"

namespace zel::tools {

// The page of the picture cut out straight, or the picture as it is with a warning on err
// ("zelcam <command>: no page found on the desk in <name>; storing the whole picture").
pages::BgrImage straightPageOr(const pages::BgrView &picture, const char *command, const OutputPath &name,
                               const char *whole, std::ostream &err);

// Writes the picture to the file as a whole (a temporary renamed over it): a baseline JPEG
// of the quality, or a 24-bit BMP. False when the file could not be written.
bool writePicture(const pages::BgrView &picture, const OutputPath &file, bool bmp, int quality);

}  // namespace zel::tools
