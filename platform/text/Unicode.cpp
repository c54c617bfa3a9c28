#include "platform/text/Unicode.h"

#include <bit>
#include <cerrno>
#include <iconv.h>

#include "platform/log/Log.h"

namespace zel::text {

namespace {

static_assert(std::endian::native == std::endian::little, "UTF-32LE is the native code-point form");

const char *iconvName(Encoding e) {
    switch (e) {
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf16: return "UTF-16LE";
    case Encoding::Gbk: return "CP936";  // the Windows form of GBK (0x80 is the euro sign)
    }
    return "UTF-8";
}

// Conversion descriptors are not thread-safe, so every thread keeps its own, opened on
// first use: one per encoding for decoding to code points and one for encoding from them.
class Descriptors {
public:
    ~Descriptors() {
        for (auto &pair : cd_)
            for (iconv_t cd : pair)
                if (cd != invalid()) iconv_close(cd);
    }
    iconv_t get(Encoding e, bool decoding) {
        iconv_t &cd = cd_[static_cast<int>(e)][decoding ? 0 : 1];
        if (cd == invalid()) {
            cd = decoding ? iconv_open("UTF-32LE", iconvName(e)) : iconv_open(iconvName(e), "UTF-32LE");
            if (cd == invalid())
                log::writef(log::Category::Text, log::Level::Error, "text: no iconv conversion for %s", iconvName(e));
        } else {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return cd;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_[3][2] = {{invalid(), invalid()}, {invalid(), invalid()}, {invalid(), invalid()}};
};

thread_local Descriptors descriptors;

// Runs iconv over the whole input. On an invalid or unconvertible sequence, skip() says
// how many input bytes to drop and substitute() appends the replacement.
template <typename Skip, typename Substitute>
void convert(iconv_t cd, std::string_view in, std::string &out, Skip skip, Substitute substitute) {
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc != static_cast<size_t>(-1)) continue;
        if (err == E2BIG) continue;
        // EILSEQ: bad sequence here; EINVAL: the input ends inside a sequence.
        const size_t n = err == EINVAL ? srcLeft : std::min(srcLeft, skip());
        src += n;
        srcLeft -= n;
        substitute();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
}

}  // namespace

std::u32string decode(std::string_view bytes, Encoding from, bool *replaced) {
    if (replaced) *replaced = false;
    std::u32string result;
    iconv_t cd = descriptors.get(from, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (replaced) *replaced = !bytes.empty();
        if (!bytes.empty()) result.push_back(kReplacement);
        return result;
    }
    std::string raw;
    const size_t unit = from == Encoding::Utf16 ? 2 : 1;
    const char32_t fffd = kReplacement;
    convert(
        cd, bytes, raw, [&] { return unit; },
        [&] {
            raw.append(reinterpret_cast<const char *>(&fffd), sizeof fffd);
            if (replaced) *replaced = true;
        });
    result.resize(raw.size() / sizeof(char32_t));
    raw.copy(reinterpret_cast<char *>(result.data()), result.size() * sizeof(char32_t));
    return result;
}

std::string encode(std::u32string_view text, Encoding to, bool *replaced) {
    if (replaced) *replaced = false;
    std::string result;
    const std::string substitute = to == Encoding::Gbk    ? std::string("?")
                                   : to == Encoding::Utf8 ? std::string("\xEF\xBF\xBD")
                                                          : std::string("\xFD\xFF", 2);
    iconv_t cd = descriptors.get(to, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (replaced) *replaced = !text.empty();
        for (size_t i = 0; i < text.size(); ++i) result += substitute;
        return result;
    }
    const std::string_view bytes(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char32_t));
    convert(
        cd, bytes, result, [] { return sizeof(char32_t); },
        [&] {
            result += substitute;
            if (replaced) *replaced = true;
        });
    return result;
}

}  // namespace zel::text
