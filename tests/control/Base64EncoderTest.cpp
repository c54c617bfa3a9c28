// The control's Base64 encoder: RFC 4648 vectors on every path, and the fast path against
// the reference on random input of every length up to 300 and a few larger ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "control/Base64Encoder.h"

namespace {

using zel::control::base64Length;

using Encoder = void (*)(const uint8_t *, size_t, char *);

std::string encodeWith(Encoder encoder, const std::vector<uint8_t> &bytes) {
    std::string text(base64Length(bytes.size()), '?');
    encoder(bytes.data(), bytes.size(), text.data());
    return text;
}

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct Path {
    const char *name;
    Encoder encoder;
    bool available;
};

std::vector<Path> paths() {
    return {{"reference", zel::control::encodeBase64Reference, true},
            {"avx2", zel::control::encodeBase64Avx2, zel::control::avx2Available()},
            {"in use", zel::control::encodeBase64, true}};
}

TEST(Base64EncoderTest, Rfc4648VectorsOnEveryPath) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"M", "TQ=="},
        {"Ma", "TWE="},    {"abc", "YWJj"},       {"abcd", "YWJjZA=="},
        // long enough for the fast path, with every character of the alphabet
        {"The quick brown fox jumps over the lazy dog, 0123456789 times!",
         "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZywgMDEyMzQ1Njc4OSB0aW1lcyE="},
    };
    for (const Path &path : paths()) {
        if (!path.available) continue;
        for (const auto &[plain, encoded] : vectors)
            EXPECT_EQ(encodeWith(path.encoder, bytesOf(plain)), encoded) << path.name << " " << plain;
    }
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i % 3 == 0 ? i / 3 : (i % 3 == 1 ? 0xff : 0));
    const std::string reference = encodeWith(zel::control::encodeBase64Reference, all);
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        EXPECT_NE(reference.find(c), std::string::npos) << c;
}

TEST(Base64EncoderTest, FastPathMatchesTheReferenceOnRandomInput) {
    if (!zel::control::avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(20261214);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1000u, 4095u, 65536u, 400001u}) lengths.push_back(n);
    for (size_t n : lengths) {
        std::vector<uint8_t> bytes(n);
        for (uint8_t &b : bytes) b = static_cast<uint8_t>(random());
        ASSERT_EQ(encodeWith(zel::control::encodeBase64Avx2, bytes),
                  encodeWith(zel::control::encodeBase64Reference, bytes))
            << "length " << n;
    }
}

TEST(Base64EncoderTest, TextOfASpan) {
    const std::vector<uint8_t> bytes = bytesOf("abcd");
    const std::string text = zel::control::encodeBase64(bytes);
    EXPECT_EQ(text, "YWJjZA==");
    EXPECT_EQ(text.c_str()[text.size()], '\0');
}

}  // namespace
