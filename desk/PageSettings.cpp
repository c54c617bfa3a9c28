/*
 * Reads the page settings from the Pages section of an INI file, keeping each default when its
 * value is absent, malformed or out of range.
 */
#include "desk/PageSettings.h"

#include <charconv>

#include "pages/JpegDensity.h"
#include "platform/ini/PrivateProfile.h"

namespace zel::desk {

PageSettings readPageSettings(const std::string &iniFile) {
    PageSettings settings;
    const auto read = [&](const char *key, int fallback, int lowest, int highest) {
        const std::string text = ini::getPrivateProfileString(kPagesSection, key, "", iniFile);
        int value = 0;
        // from_chars skips no blanks and takes no '+', and the end check rejects trailing text, so
        // " 600", "+600" and "600ms" all fall back. A missing key's empty text fails too.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool whole = error == std::errc() && end == text.data() + text.size();
        return whole && value >= lowest && value <= highest ? value : fallback;
    };
    settings.stillTimeMs = read("StillTime", settings.stillTimeMs, 100, 10000);
    settings.dotsPerInch = read("Dpi", settings.dotsPerInch, 1, pages::kLargestDensity);
    return settings;
}

}  // namespace zel::desk
