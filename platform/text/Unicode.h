#pragma once
// Conversion between byte encodings and Unicode code points through iconv. Every
// conversion completes: bytes that are not valid in the source encoding become U+FFFD,
// and characters the target encoding cannot hold become its replacement ('?' for GBK,
// U+FFFD for the Unicode forms), the way the Windows conversion functions substitute
// their default character.
#include <string>
#include <string_view>

namespace zel::text {

enum class Encoding { Utf8, Utf16, Gbk };  // Utf16 is little-endian, as on Windows

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes bytes; *replaced (when given) is set when any input had to be replaced.
std::u32string decode(std::string_view bytes, Encoding from, bool *replaced = nullptr);
// Encodes code points; *replaced is set when a character could not be represented.
std::string encode(std::u32string_view text, Encoding to, bool *replaced = nullptr);

}  // namespace zel::text
