#include "capture/Base64Decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Capture.h"

using namespace zel::capture;

namespace {

struct Decoded {
    int result;
    int outLength;
    std::string bytes;  // the decoded bytes
    bool terminated;    // a zero byte follows them
};

// Decodes from a buffer holding exactly the text (no terminator) into a buffer of exactly
// textLength * 3 / 4 + 1 bytes, so that any access beyond either shows up under ASan.
Decoded decode(const std::string &text) {
    std::vector<char> in(text.begin(), text.end());
    std::vector<char> out(text.size() * 3 / 4 + 1, '\x55');
    int outLength = -7;
    const int r = base64Decode(in.data(), static_cast<int>(in.size()), out.data(), &outLength);
    std::string bytes(out.data(), static_cast<size_t>(std::max(outLength, 0)));
    return {r, outLength, bytes, outLength >= 0 && out[static_cast<size_t>(outLength)] == 0};
}

}  // namespace

TEST(Base64Decode, DecodesWholeGroups) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QUJDREVG", "ABCDEF"},
        {"SGVsbG8gd29ybGQ=", "Hello world"},
        {"////", "\xff\xff\xff"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const Case &c : cases) {
        const Decoded d = decode(c.text);
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
        EXPECT_EQ(d.result, static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_EQ(d.outLength, d.result) << c.text;
        EXPECT_TRUE(d.terminated) << c.text;
    }
}

TEST(Base64Decode, BytesOutsideTheAlphabetDecodeAsZero) {
    // "QU\nD": the line break counts as value 0 and shifts what follows.
    EXPECT_EQ(decode("QU\nD").bytes, std::string("A\x40\x03", 3));
    // Padding inside the text is only honoured in the last group.
    EXPECT_EQ(decode("QQ==QUJD").bytes, std::string("A\x3f\xbf"
                                                    "ABC",
                                                    6));
}

// Texts that are not whole groups decode as if padded with '=' to the next multiple of 4;
// a lone trailing character holds no whole byte and is dropped.
TEST(Base64Decode, IncompleteGroupsNeverLeaveTheirBuffers) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},         {"Q", ""},          {"QQ", "A"},          {"QUI", "AB"},
        {"QUJDR", "ABC"}, {"QUJDRA", "ABCD"}, {"QUJDREU", "ABCDE"}, {"QUJDRE=", "ABCD"},
        {"QQ==Q", "A"},
    };
    for (const Case &c : cases) {
        const Decoded d = decode(c.text);
        EXPECT_EQ(d.bytes, c.bytes) << '"' << c.text << '"';
        EXPECT_EQ(d.result, static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_TRUE(d.terminated) << c.text;
    }
}

TEST(Base64Decode, NegativeLengthOrNullBuffersDecodeNothing) {
    char out[4] = {1, 1, 1, 1};
    int outLength = 9;
    EXPECT_EQ(base64Decode("QUJD", -4, out, &outLength), 0);
    EXPECT_EQ(outLength, 0);
    EXPECT_EQ(out[0], 0);
    out[0] = 1;
    EXPECT_EQ(base64Decode(nullptr, 4, out, &outLength), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(base64Decode("QUJD", 4, nullptr, &outLength), 0);
    EXPECT_EQ(base64Decode("QUJD", 4, out, nullptr), 0);
}

TEST(Base64Decode, ExportPrintsTheDiagnosticLine) {
    char out[8];
    int outLength = 10;
    testing::internal::CaptureStdout();
    const int r = Base64Decode("QUJDREVG", 8, out, &outLength);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "out_len=10, in_len=8, decode_len=6\n");
    EXPECT_EQ(r, 6);
    EXPECT_EQ(outLength, 6);
    EXPECT_EQ(std::string(out), "ABCDEF");
}
