#pragma once
// The still grabs that write JPEG files, shared by the exported functions and the page-mode
// camera button: the whole still picture, the page crop and the snap crop.
#include "camlib/CameraDevice.h"

namespace zel::camlib {

// Grab with the given modes, then the whole still picture as JPEG, its size taken from the
// caller's record (width and height swapped for flips 4 and 5). 0, or 1 for a failed grab.
int stillToJpegJvr(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode,
                   int flipMode);
// The same as JPEG (jpeg true) or BMP.
int stillToFile(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode, int flipMode,
                bool jpeg);
// The page crop; with the view stopped or the page rectangle hidden the whole picture as
// above. jpeg false writes the crop as BMP (page-mode button with BMP chosen).
int pageToFile(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode, int flipMode,
               bool jpeg = true);
// The snap crop: -1 unless the view runs and the snap rectangle is shown.
int snapToJpeg(CameraDevice &d, HANDLE h, CapInfo *info, const char *path, int quality, int colorMode);

}  // namespace zel::camlib
