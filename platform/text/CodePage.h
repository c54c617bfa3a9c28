#pragma once
// The system code page of "ANSI" strings and conversions to and from UTF-16 (the strings
// of the scripting interface) and UTF-8 (the strings of the host: file names, terminal).
// The code page is UTF-8 unless ZEL_ACP=CP936 makes it GBK. Invalid input never fails a
// conversion: it turns into U+FFFD (or '?' where GBK cannot hold a character).
#include <string>
#include <string_view>

#include "zel/export.h"

namespace zel::text {

enum class CodePage { Utf8 = 65001, Gbk = 936 };

// Read from ZEL_ACP at each call: unset, "UTF-8", "CP65001" or "65001" give UTF-8;
// "CP936", "936" or "GBK" (any case) give GBK; anything else gives UTF-8 with a warning.
ZEL_PLATFORM_API CodePage systemCodePage();

ZEL_PLATFORM_API std::u16string toUtf16(std::string_view text, CodePage from, bool *replaced = nullptr);
ZEL_PLATFORM_API std::string fromUtf16(std::u16string_view text, CodePage to, bool *replaced = nullptr);

// The same, in the system code page.
ZEL_PLATFORM_API std::u16string acpToUtf16(std::string_view text, bool *replaced = nullptr);
ZEL_PLATFORM_API std::string utf16ToAcp(std::u16string_view text, bool *replaced = nullptr);
ZEL_PLATFORM_API std::string acpToUtf8(std::string_view text, bool *replaced = nullptr);
ZEL_PLATFORM_API std::string utf8ToAcp(std::string_view text, bool *replaced = nullptr);

ZEL_PLATFORM_API std::u16string utf8ToUtf16(std::string_view text, bool *replaced = nullptr);
ZEL_PLATFORM_API std::string utf16ToUtf8(std::u16string_view text, bool *replaced = nullptr);

}  // namespace zel::text
