#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks), the form of a page's
// content in its Zel_SaveFile event. A plain reference and an AVX2 path that gives the same
// text; the fast path is used when the processor has it, unless ZEL_SCALAR=1. The text comes
// as 8-bit characters or as UTF-16 code units, the form an event's BSTR holds, so that the
// event's string is written in one pass from the file's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zel::control {

// Characters of the text for n bytes: 4 * ceil(n / 3).
constexpr size_t base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }

// Each writes exactly base64Length(size) characters to out (no NUL).
void encodeBase64Reference(const uint8_t *in, size_t size, char *out);
void encodeBase64Avx2(const uint8_t *in, size_t size, char *out);  // only where avx2Available()
void encodeBase64(const uint8_t *in, size_t size, char *out);      // the path in use

// The same text as UTF-16 code units: exactly base64Length(size) of them (no NUL).
void encodeBase64Utf16Reference(const uint8_t *in, size_t size, char16_t *out);
void encodeBase64Utf16Avx2(const uint8_t *in, size_t size, char16_t *out);  // only where avx2Available()
void encodeBase64Utf16(const uint8_t *in, size_t size, char16_t *out);      // the path in use

bool avx2Available();

// The text alone; throws std::bad_alloc when it does not fit in memory.
std::string encodeBase64(std::span<const uint8_t> bytes);

}  // namespace zel::control
