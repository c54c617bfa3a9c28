#pragma once
// A 2048 x 1536 photograph of a printed page, as the cameras store it (quality 90, 4:2:0),
// written once per benchmark run.
#include <string>

namespace zel::desk::bench {

void writePageJpeg(const std::string &path);

}  // namespace zel::desk::bench
