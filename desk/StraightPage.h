#pragma once
// Page edges and deskew for the desktop program: the page lying on the desk, found in a grab
// (the capture library's BMP file image) and cut out straight (pages::findPage,
// pages::deskew), written in place of the picture the window would have stored.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zel::desk {

// The capture library writes its JPEG files at quality 90; straightened pages match them.
inline constexpr int kPictureQuality = 90;

enum class StraightPageResult {
    Written,  // the page, cut out straight, is in the file
    NoPage,   // the picture shows no page; nothing was written
    Failed,   // the grab is no 24-bit picture, or the file could not be written
};

// bmpFile: a grab's BMP file image (24-bit, either row order). The page goes to hostPath as
// a JPEG of kPictureQuality, or as a BMP when bmp is true, through a temporary file renamed
// over the target.
StraightPageResult writeStraightPage(std::span<const uint8_t> bmpFile, const std::string &hostPath, bool bmp);

}  // namespace zel::desk
