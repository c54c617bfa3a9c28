#pragma once
// The stand's resolution written into a JPEG file's JFIF header, so that programs that open
// the page alone print it at its real size. Only the density fields of the APP0 segment
// change (unit: dots per inch); the coded picture is never touched. A file without a JFIF
// segment gets one right after its start marker, where the JFIF format puts it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/FileStatus.h"

namespace zel::pages {

// The largest density the header's 16-bit fields hold.
inline constexpr int kLargestDensity = 65535;

// Sets the density of the JPEG in memory; false (unchanged) when it is no JPEG or dpi is
// outside 1..kLargestDensity.
bool setJpegDensity(std::vector<uint8_t> &jpeg, int dotsPerInch);

// The same for a file, replaced as a whole: a failure leaves the old file as it was.
files::FileStatus writeJpegDensity(const std::string &hostPath, int dotsPerInch);

}  // namespace zel::pages
