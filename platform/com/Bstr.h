#pragma once
// An owned BSTR. The scripting interface speaks UTF-16; the system's own strings are in
// the system code page (text/CodePage.h), and this is where they cross.
#include <string>
#include <string_view>
#include <utility>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

class ZEL_PLATFORM_API Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text);
    ~Bstr() { SysFreeString(s_); }
    Bstr(Bstr &&other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
    Bstr &operator=(Bstr &&other) noexcept;
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;

    static Bstr fromAcp(std::string_view text);  // system code page (ZEL_ACP)
    static Bstr fromUtf8(std::string_view text);
    static Bstr attach(BSTR owned) {
        Bstr b;
        b.s_ = owned;
        return b;
    }
    static Bstr copy(BSTR string) { return Bstr(view(string)); }

    BSTR get() const { return s_; }
    // The owned pointer's own address: what a by-reference BSTR argument (VT_BSTR|VT_BYREF)
    // points at, or an out parameter fills (free the old value first with reset()).
    BSTR *slot() { return &s_; }
    BSTR detach() { return std::exchange(s_, nullptr); }
    void reset(BSTR owned = nullptr);

    UINT length() const { return SysStringLen(s_); }
    std::u16string_view view() const { return view(s_); }
    std::string toAcp() const { return toAcp(s_); }
    std::string toUtf8() const { return toUtf8(s_); }

    // The same for BSTRs not owned here; a null BSTR is the empty string.
    static std::u16string_view view(BSTR string) { return {string ? string : u"", SysStringLen(string)}; }
    static std::string toAcp(BSTR string);
    static std::string toUtf8(BSTR string);

private:
    BSTR s_ = nullptr;
};

}  // namespace zel::com
