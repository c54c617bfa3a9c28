/*
 * Compares file names without regard to case and matches them against listing patterns. Both sides
 * are decoded from UTF-8 and lower-cased by foldCase, then compared as code points. matchesPattern
 * first tries a plain glob match; only for a name without a dot does it retry with a trailing ".*"
 * or "." cut from the pattern.
 */
#include "platform/files/NameMatch.h"

#include <locale.h>
#include <wctype.h>

#include "platform/text/Unicode.h"

namespace zel::files {

namespace {

// The C.UTF-8 locale carries the full case tables; without it only ASCII folds.
locale_t caseLocale() {
    // Created once, on the first call; it may be null when the host lacks C.UTF-8, and foldCase
    // then folds only ASCII.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Greedy match that backtracks to the last '*' seen; for example, "a*c" against "abc" fails 'c'
// against 'b', lets the star take "b" and then matches 'c'.
bool globMatch(std::u32string_view p, std::u32string_view n) {
    size_t pi = 0, ni = 0, starP = std::u32string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            // Remembers where the star stands and where in the name its run began, starting with
            // an empty run.
            starP = pi++;
            starN = ni;
        } else if (starP != std::u32string_view::npos) {
            // After a mismatch, the last star takes one more character of the name and the pattern
            // resumes just after it.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace

std::u32string foldCase(std::string_view utf8) {
    std::u32string s = text::decode(utf8, text::Encoding::Utf8);
    const locale_t locale = caseLocale();
    for (char32_t &c : s) {
        // ASCII is folded directly, so it works even when the locale is null.
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        else if (c >= 0x80 && locale) c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    return s;
}

// Identical bytes return at once without decoding.
bool equalNoCase(std::string_view a, std::string_view b) { return a == b || foldCase(a) == foldCase(b); }

bool matchesPattern(std::string_view pattern, std::string_view name) {
    const std::u32string p = foldCase(pattern);
    const std::u32string n = foldCase(name);
    if (globMatch(p, n)) return true;
    const std::u32string_view pv(p);
    const bool nameHasDot = n.find(U'.') != std::u32string::npos;
    // For example, "*.*" against "README" fails the glob because the name has no dot, and then "*"
    // matches.
    if (nameHasDot) return false;
    if (pv.ends_with(U".*")) return globMatch(pv.substr(0, pv.size() - 2), n);
    if (pv.ends_with(U".")) return globMatch(pv.substr(0, pv.size() - 1), n);
    return false;
}

bool hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace zel::files
