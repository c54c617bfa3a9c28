/*
 * Owned BSTR handling. Construction copies UTF-16 text into a fresh BSTR, and the narrow
 * conversions go through the code-page helpers.
 */
#include "platform/com/Bstr.h"

#include "platform/text/CodePage.h"

namespace zel::com {

Bstr::Bstr(std::u16string_view text) : s_(SysAllocStringLen(text.data(), UINT(text.size()))) {}

Bstr &Bstr::operator=(Bstr &&other) noexcept {
    if (this != &other) reset(other.detach());
    return *this;
}

void Bstr::reset(BSTR owned) {
    // Freeing only a different pointer lets reset(get()) keep the string instead of freeing the
    // value it then stores.
    if (owned != s_) SysFreeString(s_);
    s_ = owned;
}

Bstr Bstr::fromAcp(std::string_view text) { return Bstr(text::acpToUtf16(text)); }
Bstr Bstr::fromUtf8(std::string_view text) { return Bstr(text::utf8ToUtf16(text)); }
std::string Bstr::toAcp(BSTR string) { return text::utf16ToAcp(view(string)); }
std::string Bstr::toUtf8(BSTR string) { return text::utf16ToUtf8(view(string)); }

}  // namespace zel::com
