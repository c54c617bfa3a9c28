/*
 * Builds the bridge's outgoing JSON messages as QString by appending fixed keys and escaped string
 * values. appendJsonString does the main work: it copies long plain runs in bulk, found by
 * plainRunEnd's blockwise scan, and escapes or replaces the remaining characters one UTF-16 unit
 * at a time. busy and error share one layout through refusal.
 */
#include "control/bridge/BridgeMessage.h"

namespace zel::bridge {

namespace {

// Surrogates are left out as well, so that a surrogate pair is checked by appendJsonString instead
// of being copied blindly.
bool needsNoEscape(char16_t c) { return c >= 0x20 && c != u'"' && c != u'\\' && (c < 0xD800 || c >= 0xE000); }

void appendEscaped(QString &out, char16_t c) {
    switch (c) {
    case u'"': out += QLatin1String("\\\""); return;
    case u'\\': out += QLatin1String("\\\\"); return;
    case u'\n': out += QLatin1String("\\n"); return;
    case u'\r': out += QLatin1String("\\r"); return;
    case u'\t': out += QLatin1String("\\t"); return;
    default: out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
    }
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// One past the last character from `from` on that needs no escape. Whole blocks are tested
// without an early exit, which the compiler turns into vector code; the block holding the
// first character that needs care is then walked one by one.
size_t plainRunEnd(std::u16string_view text, size_t from) {
    constexpr size_t kBlock = 32;
    size_t at = from;
    while (at + kBlock <= text.size()) {
        unsigned care = 0;
        for (size_t k = 0; k < kBlock; ++k) {
            const char16_t c = text[at + k];  // the test of needsNoEscape, without branches
            // (c & 0xF800) == 0xD800 covers the whole surrogate range 0xD800 to 0xDFFF, the same
            // range needsNoEscape rejects.
            care |= unsigned(c < 0x20) | unsigned(c == u'"') | unsigned(c == u'\\') | unsigned((c & 0xF800) == 0xD800);
        }
        if (care) break;
        at += kBlock;
    }
    while (at < text.size() && needsNoEscape(text[at])) ++at;
    return at;
}

}  // namespace

void appendJsonString(QString &out, std::u16string_view text) {
    // Reserves one unit per character plus the two quotes; escapes can still make the string grow
    // beyond this.
    out.reserve(out.size() + qsizetype(text.size()) + 2);
    out += QLatin1Char('"');
    size_t i = 0;
    while (i < text.size()) {
        const size_t run = plainRunEnd(text, i);
        if (run > i) {
            out.append(reinterpret_cast<const QChar *>(text.data() + i), qsizetype(run - i));
            i = run;
            continue;
        }
        const char16_t c = text[i++];
        if (c < 0x20 || c == u'"' || c == u'\\') {
            appendEscaped(out, c);
        } else if (c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
            out += QChar(c);  // a high surrogate with its low one
            out += QChar(text[i++]);
        } else {
            out += QChar(0xFFFD);
        }
    }
    out += QLatin1Char('"');
}

QString saveFileMessage(uint64_t seq, std::u16string_view count, std::u16string_view fullName,
                        std::u16string_view fileName, std::u16string_view fileData) {
    QString out;
    // Base64 needs no escapes, so its own length is enough. The shorter fields get twice their
    // length, and 128 covers the keys and the number.
    out.reserve(qsizetype(fileData.size() + 2 * (count.size() + fullName.size() + fileName.size())) + 128);
    out += QLatin1String("{\"type\":\"Zel_SaveFile\",\"seq\":") + QString::number(seq) + QLatin1String(",\"count\":");
    appendJsonString(out, count);
    out += QLatin1String(",\"fullName\":");
    appendJsonString(out, fullName);
    out += QLatin1String(",\"fileName\":");
    appendJsonString(out, fileName);
    out += QLatin1String(",\"fileData\":");
    appendJsonString(out, fileData);
    out += QLatin1Char('}');
    return out;
}

QString startedMessage() { return QStringLiteral("{\"type\":\"started\"}"); }

QString doneMessage(uint64_t events) {
    return QLatin1String("{\"type\":\"done\",\"events\":") + QString::number(events) + QLatin1Char('}');
}

namespace {
QString refusal(QLatin1String type, std::string_view reason) {
    QString out = QLatin1String("{\"type\":\"") + type + QLatin1String("\",\"reason\":");
    const QString text = fromUtf8(reason);
    // The reason is converted from UTF-8 to UTF-16 first, so escaping works on the same units as
    // for every other field.
    appendJsonString(out, std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
    return out + QLatin1Char('}');
}
}  // namespace

QString busyMessage(std::string_view reason) { return refusal(QLatin1String("busy"), reason); }
QString errorMessage(std::string_view reason) { return refusal(QLatin1String("error"), reason); }

}  // namespace zel::bridge
