// BSTR storage: a 32-bit byte count right before the characters, a NUL character after
// them. The count sits at the end of an 8-byte header so the characters stay 8-aligned.
#include <cstdlib>
#include <cstring>

#include "platform/text/CodePage.h"
#include "zel/com.h"

namespace {

constexpr size_t kHeader = 8;

// Without bytes the characters are zeroed when clear is set, else left as they are.
BSTR allocateBytes(const void *bytes, uint32_t byteCount, bool clear) {
    if (byteCount > 0x7FFFFFF0u) return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(kHeader + byteCount + sizeof(OLECHAR)));
    if (!block) return nullptr;
    std::memcpy(block + kHeader - 4, &byteCount, 4);
    if (bytes) std::memcpy(block + kHeader, bytes, byteCount);
    else if (clear) std::memset(block + kHeader, 0, byteCount);
    // One NUL character after the bytes (two NUL bytes, so an odd byte count ends too).
    block[kHeader + byteCount] = 0;
    block[kHeader + byteCount + 1] = 0;
    return reinterpret_cast<BSTR>(block + kHeader);
}

size_t length(const OLECHAR *text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR *text, UINT count) {
    if (count > 0x3FFFFFF0u) return nullptr;
    return allocateBytes(text, count * uint32_t(sizeof(OLECHAR)), true);
}

BSTR SysAllocString(const OLECHAR *text) { return text ? SysAllocStringLen(text, UINT(length(text))) : nullptr; }

// Room for a caller that fills it at once (a large event payload, say) is not cleared first.
BSTR SysAllocStringByteLen(const char *bytes, UINT count) { return allocateBytes(bytes, count, false); }

int SysReAllocString(BSTR *string, const OLECHAR *text) {
    if (!string) return FALSE;
    BSTR copy = SysAllocString(text);
    if (text && !copy) return FALSE;
    SysFreeString(*string);
    *string = copy;
    return TRUE;
}

UINT SysStringByteLen(BSTR string) {
    if (!string) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char *>(string) - 4, 4);
    return bytes;
}

UINT SysStringLen(BSTR string) { return SysStringByteLen(string) / sizeof(OLECHAR); }

void SysFreeString(BSTR string) {
    if (string) std::free(reinterpret_cast<unsigned char *>(string) - kHeader);
}

BSTR ZelAcpToBstr(const char *text) {
    if (!text) return nullptr;
    const std::u16string wide = zel::text::acpToUtf16(text);
    return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

char *ZelBstrToAcp(BSTR string) {
    const std::string narrow = zel::text::utf16ToAcp({string ? string : u"", SysStringLen(string)});
    auto *copy = static_cast<char *>(CoTaskMemAlloc(narrow.size() + 1));
    if (copy) std::memcpy(copy, narrow.c_str(), narrow.size() + 1);
    return copy;
}

void *CoTaskMemAlloc(size_t size) { return std::malloc(size ? size : 1); }
void CoTaskMemFree(void *memory) { std::free(memory); }

}  // extern "C"
