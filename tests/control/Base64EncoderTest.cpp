// The control's Base64 encoder: RFC 4648 vectors on every path, 8-bit and UTF-16, and the
// fast paths against the reference on random input of every length up to 300 and a few
// larger ones.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "control/Base64Encoder.h"

namespace {

using zel::control::base64Length;

using Narrow = void (*)(const uint8_t *, size_t, char *);
using Wide = void (*)(const uint8_t *, size_t, char16_t *);
using Encoder = std::function<std::string(const std::vector<uint8_t> &)>;

// Each writes exactly base64Length characters: a mark after them must stay.
std::string encodeWith(Narrow encoder, const std::vector<uint8_t> &bytes) {
    // The buffer is one character longer than base64Length and filled with '#'. If the encoder
    // writes past its length, the trailing mark is overwritten and the check below fails.
    std::string text(base64Length(bytes.size()) + 1, '#');
    encoder(bytes.data(), bytes.size(), text.data());
    EXPECT_EQ(text.back(), '#');
    text.pop_back();
    return text;
}

// The UTF-16 text narrowed; a unit outside ASCII shows as '?'.
std::string encodeWith(Wide encoder, const std::vector<uint8_t> &bytes) {
    // The wide variant does the same overrun check with a u'#' mark, then narrows the result so
    // both variants compare against the same expected strings.
    std::u16string text(base64Length(bytes.size()) + 1, u'#');
    encoder(bytes.data(), bytes.size(), text.data());
    EXPECT_EQ(text.back(), u'#');
    text.pop_back();
    std::string narrow;
    // Any unit at 128 or above becomes '?', so a wrong wide character cannot pass by being
    // truncated into an ASCII byte.
    for (const char16_t c : text) narrow += c < 128 ? char(c) : '?';
    return narrow;
}

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A path with available false is skipped by every test. This applies to the AVX2 paths when
// avx2Available() reports no support.
struct Path {
    const char *name;
    Encoder encode;
    bool available;
};

template <class Function>
Encoder encoder(Function function) {
    return [function](const std::vector<uint8_t> &bytes) { return encodeWith(function, bytes); };
}

// AVX2 support is queried once and shared by both AVX2 entries.
std::vector<Path> paths() {
    using namespace zel::control;
    const bool avx2 = avx2Available();
    return {{"reference", encoder(encodeBase64Reference), true},
            {"avx2", encoder(encodeBase64Avx2), avx2},
            {"in use", encoder<Narrow>(encodeBase64), true},
            {"utf-16 reference", encoder(encodeBase64Utf16Reference), true},
            {"utf-16 avx2", encoder(encodeBase64Utf16Avx2), avx2},
            {"utf-16 in use", encoder<Wide>(encodeBase64Utf16), true}};
}

TEST(Base64EncoderTest, Rfc4648VectorsOnEveryPath) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        // long enough for the fast path, with every character of the alphabet
        {"The quick brown fox jumps over the lazy dog, 0123456789 times!",
         "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZywgMDEyMzQ1Njc4OSB0aW1lcyE="},
    };
    for (const Path &path : paths()) {
        if (!path.available) continue;
        for (const auto &[plain, encoded] : vectors)
            EXPECT_EQ(path.encode(bytesOf(plain)), encoded) << path.name << " " << plain;
    }
    // The bytes come in triples of (i/3, 0xff, 0), so the first byte of each triple runs through
    // all values 0 to 255. The loop below requires the reference encoding of this input to contain
    // every one of the 64 alphabet characters.
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i % 3 == 0 ? i / 3 : (i % 3 == 1 ? 0xff : 0));
    const std::string reference = encodeWith(zel::control::encodeBase64Reference, all);
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        EXPECT_NE(reference.find(c), std::string::npos) << c;
}

TEST(Base64EncoderTest, FastPathMatchesTheReferenceOnRandomInput) {
    if (!zel::control::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    // The fixed seed makes any failing input repeat on every run.
    std::mt19937 random(20261214);
    std::vector<size_t> lengths;
    // Every length from 0 to 300 covers each remainder modulo 3, so every padding case is hit at
    // many different lengths. The larger sizes add longer inputs, including odd ones.
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1000u, 4095u, 65536u, 400001u}) lengths.push_back(n);
    for (size_t n : lengths) {
        std::vector<uint8_t> bytes(n);
        for (uint8_t &b : bytes) b = static_cast<uint8_t>(random());
        const std::string reference = encodeWith(zel::control::encodeBase64Reference, bytes);
        for (const Path &path : paths()) {
            if (!path.available) continue;
            // ASSERT stops the test at the first mismatching path and length, so a broken path
            // cannot flood the log.
            ASSERT_EQ(path.encode(bytes), reference) << path.name << ", length " << n;
        }
    }
}

TEST(Base64EncoderTest, TextOfASpan) {
    const std::vector<uint8_t> bytes = bytesOf("abcd");
    const std::string text = zel::control::encodeBase64(bytes);
    EXPECT_EQ(text, "YWJjZA==");
    // The std::string returned for a span must also be null-terminated at its size.
    EXPECT_EQ(text.c_str()[text.size()], '\0');
}

}  // namespace
