#pragma once
// The settings of the page work, kept in the program's INI file beside the save folder
// (".\SaveImage.ini", section "Pages"): StillTime, the milliseconds a turned page must lie
// still before it is captured (default 600, 100..10000), and Dpi, the stand's resolution
// written into the PDF documents and their JPEG pictures (default 300, 1..65535). A value
// missing or out of range gives the default.
#include <string>

namespace zel::desk {

inline constexpr char kPagesSection[] = "Pages";

struct PageSettings {
    int stillTimeMs = 600;
    int dotsPerInch = 300;
};

PageSettings readPageSettings(const std::string &iniFile);

}  // namespace zel::desk
