/*
 * Checks conversions between UTF-8, UTF-16 and GBK, and the system code page chosen by ZEL_ACP.
 * Valid text converts both ways unchanged, while bad input becomes U+FFFD, or '?' for characters
 * GBK lacks, and sets the optional replaced flag. The random test shows that the output of any
 * conversion converts again with nothing replaced.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/ScopedEnv.h"
#include "platform/text/Unicode.h"

using namespace zel::text;

namespace {

const std::string kPhotosUtf8 = "\xE7\x85\xA7\xE7\x89\x87";  // 照片
// The same two characters in GBK, as the conversions below assert.
const std::string kPhotosGbk = "\xD5\xD5\xC6\xAC";

TEST(CodePage, SystemCodePageFollowsTheSetting) {
    // Only CP936, 936 and gbk in any case select GBK; unset, empty and unknown names such as
    // latin1 fall back to UTF-8.
    const std::pair<std::optional<std::string>, CodePage> cases[] = {
        {std::nullopt, CodePage::Utf8}, {"", CodePage::Utf8},       {"CP936", CodePage::Gbk},
        {"936", CodePage::Gbk},         {"gbk", CodePage::Gbk},     {"utf-8", CodePage::Utf8},
        {"CP65001", CodePage::Utf8},    {"latin1", CodePage::Utf8},
    };
    for (const auto &[value, page] : cases) {
        zel::test::ScopedEnv env;
        env.set("ZEL_ACP", value);
        EXPECT_EQ(systemCodePage(), page) << value.value_or("(unset)");
    }
}

TEST(CodePage, ConvertsValidTextBothWays) {
    const std::pair<std::string, std::u16string> utf8Cases[] = {
        {"", u""}, {"abc", u"abc"}, {kPhotosUtf8, u"照片"}, {"\xF0\x9F\x93\xB7", u"\U0001F4F7"}};
    for (const auto &[bytes, wide] : utf8Cases) {
        // Starts true so the test sees the converter clear it.
        bool replaced = true;
        EXPECT_EQ(utf8ToUtf16(bytes, &replaced), wide);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(utf16ToUtf8(wide, &replaced), bytes);
        EXPECT_FALSE(replaced);
    }
    EXPECT_EQ(toUtf16(kPhotosGbk, CodePage::Gbk), u"照片");
    EXPECT_EQ(fromUtf16(u"照片", CodePage::Gbk), kPhotosGbk);
    EXPECT_EQ(toUtf16("\x80", CodePage::Gbk), u"\u20AC");  // the Windows form of GBK has the euro sign
}

TEST(CodePage, InvalidInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        CodePage page;
        std::u16string expected;
    };
    // Each malformed unit is replaced on its own: an overlong pair gives two U+FFFD and an encoded
    // surrogate three, while a sequence cut off at the end gives one.
    const Case cases[] = {
        {"a\xFF"
         "b",
         CodePage::Utf8, u"a\uFFFDb"},
        {"a\xE7\x85", CodePage::Utf8, u"a\uFFFD"},                // cut off at the end
        {"\xC0\xAF", CodePage::Utf8, u"\uFFFD\uFFFD"},            // overlong form of '/'
        {"\xED\xA0\x80", CodePage::Utf8, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"a\x81", CodePage::Gbk, u"a\uFFFD"},                     // lead byte without trail byte
        {"\xFF"
         "b",
         CodePage::Gbk, u"\uFFFDb"},
    };
    for (const Case &c : cases) {
        bool replaced = false;
        EXPECT_EQ(toUtf16(c.bytes, c.page, &replaced), c.expected) << c.bytes;
        EXPECT_TRUE(replaced);
    }
    bool replaced = false;
    // A lone high surrogate has no UTF-8 form, so it becomes EF BF BD, the UTF-8 encoding of
    // U+FFFD.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"x") + char16_t(0xD800) + u"y", &replaced), "x\xEF\xBF\xBDy");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(fromUtf16(u"a\U0001F4F7", CodePage::Gbk, &replaced), "a?");  // no such character in GBK
    EXPECT_TRUE(replaced);
}

TEST(CodePage, SystemCodePageConversionsFollowTheSetting) {
    zel::test::ScopedEnv env;
    env.set("ZEL_ACP", "CP936");
    EXPECT_EQ(acpToUtf8(kPhotosGbk), kPhotosUtf8);
    EXPECT_EQ(utf8ToAcp(kPhotosUtf8), kPhotosGbk);
    EXPECT_EQ(acpToUtf16(kPhotosGbk), u"照片");
    EXPECT_EQ(utf16ToAcp(u"照片"), kPhotosGbk);
    // With ZEL_ACP unset the system page is UTF-8, so UTF-8 passes through unchanged.
    env.set("ZEL_ACP", std::nullopt);
    EXPECT_EQ(acpToUtf8(kPhotosUtf8), kPhotosUtf8);
    EXPECT_EQ(acpToUtf16(kPhotosUtf8), u"照片");
}

// Whatever comes in, the output is valid: converting it again replaces nothing.
TEST(CodePage, RandomBytesAlwaysGiveValidText) {
    // A fixed seed makes the 300 rounds identical on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 64, '\0');
        for (char &b : bytes) b = static_cast<char>(rng());
        for (const CodePage page : {CodePage::Utf8, CodePage::Gbk}) {
            const std::u16string wide = toUtf16(bytes, page);
            bool replaced = true;
            const std::string utf8 = utf16ToUtf8(wide, &replaced);
            EXPECT_FALSE(replaced);
            utf8ToUtf16(utf8, &replaced);
            EXPECT_FALSE(replaced);
        }
        // Random units include unpaired surrogates, which utf16ToUtf8 must replace for the second
        // conversion to find nothing to replace.
        std::u16string units(rng() % 32, u'\0');
        for (char16_t &u : units) u = static_cast<char16_t>(rng());
        bool replaced = true;
        utf8ToUtf16(utf16ToUtf8(units), &replaced);
        EXPECT_FALSE(replaced);
    }
}

}  // namespace
