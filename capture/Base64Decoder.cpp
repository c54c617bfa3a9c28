/*
 * Decodes Base64 text four characters at a time through a 256-entry table built at compile time,
 * giving three bytes per group. A short last group is filled with padding marks, so only the last
 * group can give fewer than three bytes. A worked case: 6 characters make whole = 1, tail = 2,
 * groups = 2, and the second group gives one byte, 4 in all.
 */
#include "capture/Base64Decoder.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace zel::capture {

namespace {

constexpr uint8_t kPad = 255;

// 'A'-'Z' 0-25, 'a'-'z' 26-51, '0'-'9' 52-61, '+' 62, '/' 63, '=' the padding mark,
// everything else 0.
constexpr std::array<uint8_t, 256> makeTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0' + 52);
    t['+'] = 62;
    t['/'] = 63;
    t['='] = kPad;
    return t;
}
constexpr std::array<uint8_t, 256> kTable = makeTable();

}  // namespace

int base64Decode(const char *text, int textLength, char *out, int *outLength) {
    std::printf("out_len=%d, in_len=%d, decode_len=%d\n", outLength ? *outLength : 0, textLength,
                static_cast<int>(static_cast<int64_t>(textLength) * 3 / 4));
    std::fflush(stdout);
    if (!out || !outLength) return 0;
    *outLength = 0;
    if (textLength <= 0 || !text) {
        out[0] = 0;
        return 0;
    }

    // Whole groups, plus a trailing part of 2 or 3 characters that is completed with
    // padding marks; a single trailing character carries no whole byte.
    const int whole = textLength / 4;
    const int tail = textLength % 4;
    // A tail of 1 adds no group, so 5 characters decode exactly like the first 4.
    const int groups = whole + (tail >= 2 ? 1 : 0);
    auto *dst = reinterpret_cast<uint8_t *>(out);
    int n = 0;
    for (int g = 0; g < groups; ++g) {
        uint8_t v[4] = {kPad, kPad, kPad, kPad};
        const int have = g < whole ? 4 : tail;
        for (int i = 0; i < have; ++i) v[i] = kTable[static_cast<uint8_t>(text[4 * g + i])];
        const uint8_t b0 = static_cast<uint8_t>(v[0] * 4 + v[1] / 16);
        const uint8_t b1 = static_cast<uint8_t>(v[1] * 16 + v[2] / 4);
        const uint8_t b2 = static_cast<uint8_t>(v[2] * 64 + v[3]);
        int count = 3;
        // Only the last group is trimmed; a padding mark inside an earlier group still gives three
        // stored bytes.
        if (g == groups - 1 && v[3] == kPad) count = v[2] == kPad ? 1 : 2;
        dst[n] = b0;
        if (count > 1) dst[n + 1] = b1;
        if (count > 2) dst[n + 2] = b2;
        n += count;
    }
    // The zero byte lands at out[n], so out must hold one byte more than the decoded count.
    dst[n] = 0;
    *outLength = n;
    return n;
}

}  // namespace zel::capture
