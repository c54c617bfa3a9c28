/*
 * Checks the BSTR layer: each string carries a 4-byte byte count before its characters and a NUL
 * after them, null stands for the empty string, and Bstr converts to and from the code page named
 * by ZEL_ACP. Bstr owns one string, passed on by move, detach, attach and the slot it hands out.
 * The file also checks VARIANT copy, clear and layout, and GUID text formatting and parsing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/com/GuidText.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using zel::com::Bstr;

// Copies out the 4 bytes before the character pointer, where the byte count is stored, rather than
// casting, so no alignment or type is assumed.
uint32_t prefix(BSTR s) {
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char *>(s) - 4, 4);
    return bytes;
}

TEST(Bstr, CarriesItsByteCountBeforeTheCharactersAndANulAfter) {
    const OLECHAR text[] = {u'a', 0, u'b'};  // NUL characters inside are part of the string
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    // Three 2-byte characters give 6: the prefix counts bytes, not characters, and excludes the
    // trailing NUL.
    EXPECT_EQ(prefix(s), 6u);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 8, 0u);
    SysFreeString(s);

    s = SysAllocString(u"\u4e2d\u6587");
    EXPECT_EQ(prefix(s), 4u);
    EXPECT_EQ(Bstr::view(s), u"\u4e2d\u6587");
    EXPECT_TRUE(SysReAllocString(&s, u"longer text"));
    EXPECT_EQ(Bstr::view(s), u"longer text");
    SysFreeString(s);

    s = SysAllocStringLen(nullptr, 4);  // room to fill, zeroed
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(Bstr::view(s), std::u16string(4, u'\0'));
    SysFreeString(s);

    s = SysAllocStringByteLen("abc", 3);  // an odd byte count still ends in a NUL character
    EXPECT_EQ(SysStringByteLen(s), 3u);
    // 3 bytes floor to 1 whole character, so SysStringLen drops the odd byte while
    // SysStringByteLen keeps it.
    EXPECT_EQ(SysStringLen(s), 1u);
    EXPECT_EQ(reinterpret_cast<const char *>(s)[3], 0);
    // Bytes 3 and 4 together form the 2-byte NUL that follows the odd byte.
    EXPECT_EQ(reinterpret_cast<const char *>(s)[4], 0);
    SysFreeString(s);
}

TEST(Bstr, NullIsTheEmptyString) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(Bstr::toAcp(nullptr), "");
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(Bstr, ConvertsFromAndToTheSystemCodePage) {
    zel::test::ScopedEnv env;
    struct Case {
        const char *acp;    // ZEL_ACP
        std::string bytes;  // in that code page
        std::u16string wide;
    } cases[] = {
        {"CP936", "\xD6\xD0\xCE\xC4 D:\\Photos\\1.jpg", u"\u4e2d\u6587 D:\\Photos\\1.jpg"},
        {"CP936", "\xCD\xEA\xB3\xC9", u"\u5b8c\u6210"},  // 完成
        {"UTF-8", "\xE5\xAE\x8C\xE6\x88\x90", u"\u5b8c\u6210"},
        {"UTF-8", "plain", u"plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.acp) + " " + c.bytes);
        env.set("ZEL_ACP", c.acp);
        const Bstr fromAcp = Bstr::fromAcp(c.bytes);
        EXPECT_EQ(fromAcp.view(), c.wide);
        // The prefix is twice the UTF-16 length, 4 for the two-character strings.
        EXPECT_EQ(prefix(fromAcp.get()), 2 * c.wide.size());
        EXPECT_EQ(fromAcp.toAcp(), c.bytes);

        BSTR viaC = ZelAcpToBstr(c.bytes.c_str());
        EXPECT_EQ(Bstr::view(viaC), c.wide);
        char *back = ZelBstrToAcp(viaC);
        EXPECT_EQ(std::string(back), c.bytes);
        // The C conversion's result is released with CoTaskMemFree, not SysFreeString.
        CoTaskMemFree(back);
        SysFreeString(viaC);
    }
    env.set("ZEL_ACP", "CP936");
    EXPECT_EQ(Bstr::fromUtf8("\xE5\xAE\x8C").toAcp(), "\xCD\xEA");  // UTF-8 in, GBK out
    EXPECT_EQ(Bstr(u"a\U0001F600").toAcp(), "a?");                  // what GBK lacks
}

TEST(Bstr, OwnsOneStringAndHandsOutItsSlot) {
    Bstr a(u"one");
    BSTR *slot = a.slot();
    SysFreeString(*slot);  // a callee replacing a by-reference BSTR frees the old one first
    *slot = SysAllocString(u"two");
    EXPECT_EQ(a.view(), u"two");
    // The move leaves a null, so only b frees the string.
    Bstr b = std::move(a);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.toUtf8(), "two");
    // After detach, whoever holds raw must free it; attach makes c its owner again.
    BSTR raw = b.detach();
    EXPECT_EQ(b.get(), nullptr);
    Bstr c = Bstr::attach(raw);
    EXPECT_EQ(c.length(), 3u);
}

TEST(Variant, ClearFreesWhatItOwnsAndCopyDuplicates) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // Different pointers show VariantCopy made its own BSTR, so clearing both frees two strings.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(Bstr::view(b.bstrVal), u"text");
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&b), S_OK);
    // Holds on either pointer width: 16 bytes with 4-byte pointers, 24 with 8, with the value
    // starting after an 8-byte head.
    EXPECT_EQ(sizeof(VARIANT), 2 * sizeof(void *) + 8);
    EXPECT_EQ(offsetof(VARIANT, lVal), 8u);
}

TEST(Guid, TextFormsRoundTrip) {
    const GUID id = {0x33CE261C, 0x7687, 0x42DE, {0xB3, 0xBB, 0x63, 0xFB, 0x58, 0x0E, 0x09, 0x03}};
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(id, text, 38), 0);  // no room for the NUL
    // The count includes the NUL: 38 characters of text plus 1.
    ASSERT_EQ(StringFromGUID2(id, text, 39), 39);
    EXPECT_EQ(std::u16string_view(text), u"{33CE261C-7687-42DE-B3BB-63FB580E0903}");
    CLSID back{};
    // Lowercase hex parses to the same GUID.
    EXPECT_EQ(CLSIDFromString(u"{33ce261c-7687-42de-b3bb-63fb580e0903}", &back), S_OK);
    EXPECT_TRUE(back == id);
    // The last group is one hex digit short, so parsing fails.
    EXPECT_EQ(IIDFromString(u"{33CE261C-7687-42DE-B3BB-63FB580E090}", &back), E_INVALIDARG);
    EXPECT_EQ(zel::com::guidToText(IID_IObjectSafety), "{CB5BDC81-93C1-11CF-8F20-00805F2CD064}");
    EXPECT_EQ(zel::com::guidToText(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

}  // namespace
