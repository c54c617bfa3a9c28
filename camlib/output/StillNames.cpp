/*
 * Builds capture file names from one atomic counter shared by every caller, from the local clock,
 * or from a page number. All names get .jpg or .bmp.
 */
#include "camlib/output/StillNames.h"

#include <atomic>
#include <cstdio>

#include "platform/sys/Clock.h"
#include "platform/text/CodePage.h"

namespace zel::camlib {

namespace {
// The counter is atomic, so captures on different threads never get the same number. The first
// name gets 1.
std::atomic<int> gCaptureNumber{1};
const char *extension(bool jpeg) { return jpeg ? ".jpg" : ".bmp"; }
}  // namespace

std::string timeStampName(bool jpeg) {
    const LocalTime t = localTime();
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%s", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  extension(jpeg));
    return text;
}

std::string nextNumberedName(const std::string &prefix, bool jpeg) {
    // Every name built advances the number, the time-stamp names too.
    const int n = gCaptureNumber.fetch_add(1);
    if (prefix.empty()) return timeStampName(jpeg);
    char number[32];
    // The number is padded to five digits: prefix "scan" with 42 gives "scan00042.jpg". Numbers
    // above 99999 simply get more digits.
    std::snprintf(number, sizeof number, "%05d%s", n, extension(jpeg));
    return prefix + number;
}

std::string pageName(const std::string &prefix, int page, bool jpeg) {
    if (prefix.empty()) return timeStampName(jpeg);
    // Both words are converted to the system code page once, on the first call.
    static const std::string before = text::utf8ToAcp("\u7B2C ");  // 第
    static const std::string after = text::utf8ToAcp(" \u9875");   // 页
    // Prefix "book", page 3 and BMP give "book", the first word, "3", the second word, then
    // ".bmp".
    return prefix + before + std::to_string(page) + after + extension(jpeg);
}

// The value set here is the one the next nextNumberedName takes.
void resetCaptureNumber(int next) { gCaptureNumber = next; }

}  // namespace zel::camlib
