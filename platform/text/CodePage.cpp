/*
 * Converts between the system code page, UTF-8 and UTF-16 by decoding the source to Unicode and
 * encoding it into the target with the decode and encode of Unicode.h. UTF-16 travels through that
 * byte-based interface as the raw bytes of char16_t units. The optional replaced flag reports a
 * substitution in either step.
 */
#include "platform/text/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/text/Unicode.h"

namespace zel::text {

namespace {

Encoding encodingOf(CodePage page) { return page == CodePage::Gbk ? Encoding::Gbk : Encoding::Utf8; }

std::string_view bytesOf(std::u16string_view text) {
    // Native byte order; the length is in bytes, two per unit.
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string unitsOf(const std::string &bytes) {
    // Integer division drops an odd trailing byte.
    std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
    bytes.copy(reinterpret_cast<char *>(units.data()), units.size() * sizeof(char16_t));
    return units;
}

std::string recode(std::string_view text, Encoding from, Encoding to, bool *replaced) {
    bool lostIn = false, lostOut = false;
    std::string out = encode(decode(text, from, &lostIn), to, &lostOut);
    // replaced may be null; it is true when either step substituted a character.
    if (replaced) *replaced = lostIn || lostOut;
    return out;
}

}  // namespace

CodePage systemCodePage() {
    // Not cached, so a change to the environment takes effect at the next call.
    const char *value = std::getenv("ZEL_ACP");
    if (!value || !*value) return CodePage::Utf8;
    std::string name(value);
    // Converting to unsigned char first keeps toupper defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "CP936" || name == "936" || name == "GBK") return CodePage::Gbk;
    if (name != "UTF-8" && name != "UTF8" && name != "CP65001" && name != "65001") {
        static std::atomic<bool> warned{false};
        // exchange lets only the first unknown value in the process log a warning.
        if (!warned.exchange(true))
            log::writef(log::Category::Text, log::Level::Warning, "ZEL_ACP=%s is not a known code page; using UTF-8",
                        value);
    }
    return CodePage::Utf8;
}

std::u16string toUtf16(std::string_view text, CodePage from, bool *replaced) {
    return unitsOf(recode(text, encodingOf(from), Encoding::Utf16, replaced));
}

std::string fromUtf16(std::u16string_view text, CodePage to, bool *replaced) {
    return recode(bytesOf(text), Encoding::Utf16, encodingOf(to), replaced);
}

std::u16string acpToUtf16(std::string_view text, bool *replaced) { return toUtf16(text, systemCodePage(), replaced); }

std::string utf16ToAcp(std::u16string_view text, bool *replaced) { return fromUtf16(text, systemCodePage(), replaced); }

std::string acpToUtf8(std::string_view text, bool *replaced) {
    return recode(text, encodingOf(systemCodePage()), Encoding::Utf8, replaced);
}

std::string utf8ToAcp(std::string_view text, bool *replaced) {
    return recode(text, Encoding::Utf8, encodingOf(systemCodePage()), replaced);
}

std::u16string utf8ToUtf16(std::string_view text, bool *replaced) { return toUtf16(text, CodePage::Utf8, replaced); }

std::string utf16ToUtf8(std::u16string_view text, bool *replaced) { return fromUtf16(text, CodePage::Utf8, replaced); }

}  // namespace zel::text
