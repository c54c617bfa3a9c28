// The AVX2 path of the Base64 encoder: 24 bytes become 32 characters per step, in registers.
// Each 128-bit lane takes 12 bytes, spreads every 3 of them over 4 bytes, cuts those into
// four 6-bit indices with two multiplies, and turns the indices into characters with one
// table lookup per range of the alphabet. UTF-16 output widens the 32 characters in the
// register before the store. The tail goes through the reference.
#include <immintrin.h>

#include "control/Base64Encoder.h"

namespace zel::control {

namespace {

// 24 bytes, 12 per lane at the bytes the shuffle picks, to 32 characters.
inline __m256i encodeBlock(__m256i v, __m256i spread) {
    const __m256i maskAC = _mm256_set1_epi32(0x0fc0fc00);
    const __m256i shiftAC = _mm256_set1_epi32(0x04000040);
    const __m256i maskBD = _mm256_set1_epi32(0x003f03f0);
    const __m256i shiftBD = _mm256_set1_epi32(0x01000010);
    // Offsets from index to character: 0..25 'A', 26..51 'a', 52..61 '0', 62 '+', 63 '/'.
    const __m256i offsets = _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                                             'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                             '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    v = _mm256_shuffle_epi8(v, spread);
    const __m256i ac = _mm256_mulhi_epu16(_mm256_and_si256(v, maskAC), shiftAC);
    const __m256i bd = _mm256_mullo_epi16(_mm256_and_si256(v, maskBD), shiftBD);
    const __m256i indices = _mm256_or_si256(ac, bd);
    // Which range each index falls in: 0 for 26..51, 13 for 0..25, 1..12 above 51.
    __m256i range = _mm256_subs_epu8(indices, _mm256_set1_epi8(51));
    const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), indices);
    range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
    return _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), indices);
}

void store(char *out, __m256i text) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), text); }

void store(char16_t *out, __m256i text) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(text)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(text, 1)));
}

// Encodes the whole 24-byte blocks of in; returns how many bytes that took.
template <class Char>
size_t encodeBlocks(const uint8_t *in, size_t size, Char *out) {
    // Per lane: bytes a b c of each group to the order b a c b, so that each 32-bit word
    // holds the group's 24 bits where the multiplies can reach them.
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    size_t i = 0;
    // The upper lane loads 16 bytes from i + 12, so a step needs 28 readable bytes.
    for (; i + 28 <= size; i += 24, out += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 12));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        store(out, encodeBlock(v, spread));
    }
    // A last whole block: its upper lane loads from i + 8 and picks its bytes 4 further on.
    if (i + 24 <= size) {
        const __m256i spreadEnd = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                                   5, 4, 6, 5, 8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        store(out, encodeBlock(v, spreadEnd));
        i += 24;
    }
    return i;
}

}  // namespace

void encodeBase64Avx2(const uint8_t *in, size_t size, char *out) {
    const size_t done = encodeBlocks(in, size, out);
    encodeBase64Reference(in + done, size - done, out + done / 3 * 4);
}

void encodeBase64Utf16Avx2(const uint8_t *in, size_t size, char16_t *out) {
    const size_t done = encodeBlocks(in, size, out);
    encodeBase64Utf16Reference(in + done, size - done, out + done / 3 * 4);
}

}  // namespace zel::control
