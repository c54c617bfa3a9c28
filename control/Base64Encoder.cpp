/*
 * Encodes bytes as Base64, as 8-bit characters or as UTF-16 code units, through either a scalar
 * reference or the AVX2 path. A single template writes both character widths, so the two reference
 * entry points give the same text. The two dispatchers read a flag that is fixed at first use and
 * is false whenever scalar mode is forced. The string overload encodes in 3072-byte pieces through
 * a stack buffer and appends each piece to a string reserved to the final length.
 */
#include "control/Base64Encoder.h"

#include <algorithm>

#include "platform/sys/ScalarMode.h"

namespace zel::control {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool useAvx2() {
    // The static is set once, at the first call. A later change to the forced-scalar setting has
    // no effect on the path already chosen.
    static const bool use = !zel::scalarForced() && avx2Available();
    return use;
}

template <class Char>
void encodeReference(const uint8_t *in, size_t size, Char *out) {
    size_t i = 0;
    // Each whole group of 3 bytes gives 4 indices. For example, bytes 0x4D 0x61 0x6E give
    // 0x4D>>2=19 'T', (1<<4)|6=22 'W', (1<<2)|1=5 'F' and 0x6E&63=46 'u', so the text is "TWFu".
    for (; i + 3 <= size; i += 3) {
        const uint8_t b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *out++ = kAlphabet[b2 & 63];
    }
    // One leftover byte gives two characters, its low 2 bits at the top of the second index,
    // followed by two pads. Two leftover bytes give three characters and one pad. No leftover
    // writes nothing, so the count always equals base64Length(size).
    if (size - i == 1) {
        const uint8_t b0 = in[i];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[(b0 & 3) << 4];
        *out++ = '=';
        *out++ = '=';
    } else if (size - i == 2) {
        const uint8_t b0 = in[i], b1 = in[i + 1];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kAlphabet[(b1 & 15) << 2];
        *out++ = '=';
    }
}

}  // namespace

bool avx2Available() { return __builtin_cpu_supports("avx2"); }

void encodeBase64Reference(const uint8_t *in, size_t size, char *out) { encodeReference(in, size, out); }

void encodeBase64Utf16Reference(const uint8_t *in, size_t size, char16_t *out) { encodeReference(in, size, out); }

void encodeBase64(const uint8_t *in, size_t size, char *out) {
    if (useAvx2()) encodeBase64Avx2(in, size, out);
    else encodeBase64Reference(in, size, out);
}

void encodeBase64Utf16(const uint8_t *in, size_t size, char16_t *out) {
    if (useAvx2()) encodeBase64Utf16Avx2(in, size, out);
    else encodeBase64Utf16Reference(in, size, out);
}

std::string encodeBase64(std::span<const uint8_t> bytes) {
    // Built in pieces that stay in the cache, so the text is written once rather than
    // cleared first and then written (the string has no uninitialised resize).
    constexpr size_t kPiece = 3 * 1024;  // a multiple of 3: only the last piece is padded
    std::string text;
    // The string is reserved to the exact final length, so no append reallocates. Empty input
    // skips the loop and returns an empty string.
    text.reserve(base64Length(bytes.size()));
    // The buffer holds base64Length(3072)=4096 characters, the output of one full piece.
    char piece[base64Length(kPiece)];
    for (size_t offset = 0; offset < bytes.size(); offset += kPiece) {
        // Only the last piece is shorter. For 5000 bytes there are pieces of 3072 and 1928 bytes,
        // giving 4096+2572=6668 characters, the same as base64Length(5000).
        const size_t size = std::min(kPiece, bytes.size() - offset);
        encodeBase64(bytes.data() + offset, size, piece);
        text.append(piece, base64Length(size));
    }
    return text;
}

}  // namespace zel::control
